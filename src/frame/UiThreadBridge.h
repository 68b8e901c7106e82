#pragma once
// The user interface's side of the core's calls into it (util/UiInterfaces.h). A call from any
// thread copies what it carries into a task posted to the UI thread, where it is shown; the
// caller never waits for the user. Tasks still queued when the bridge goes are dropped.
#include "util/UiInterfaces.h"

#include <QObject>
#include <QString>

#include <functional>

class CUiThreadBridge : public QObject, public IFileErrorPrompter
{
    Q_OBJECT

public:
    // showFileError runs on the UI thread with the text of each file error.
    explicit CUiThreadBridge(std::function<void(const QString&)> showFileError);

    void ShowFileError(const std::string& message) override;

private:
    std::function<void(const QString&)> m_showFileError;
};
