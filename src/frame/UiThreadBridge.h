#pragma once
// The user interface's side of the core's calls into it (util/UiInterfaces.h). A call from any
// thread copies what it carries into a task queued for the UI thread, where it is shown or
// handed to the main window; the caller never waits for the user. Tasks still queued when the
// bridge goes are dropped.
#include "util/UiInterfaces.h"
#include "views/ThreadWake.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

class CUiThreadBridge : public QObject, public IFileErrorPrompter, public IMainWindowPoster
{
    Q_OBJECT

public:
    // What the main window is given on the UI thread: the message, its wParam and the text
    // that came with it, or none.
    using PostHandler = std::function<void(uint32_t message, uintptr_t wParam, const std::string* text)>;

    // showFileError runs on the UI thread with the text of each file error.
    explicit CUiThreadBridge(std::function<void(const QString&)> showFileError);

    void ShowFileError(const std::string& message) override;

    // UI thread, before a worker may post: the main window's handler, or none while there is
    // no main window (posts are then refused, and those already queued are dropped).
    void SetPostHandler(PostHandler handler);
    bool Post(uint32_t message, uintptr_t wParam, std::unique_ptr<std::string> text) override;

private:
    // The tasks cross under the bridge's own lock, and the UI thread is only woken to take them,
    // so every hand-over is one a thread checker can follow.
    void Queue(std::function<void()> task);
    void RunTasks();
    void Deliver(uint32_t message, uintptr_t wParam, const std::string* text);

    std::function<void(const QString&)> m_showFileError;
    // Used on the UI thread only; posting threads read whether there is one.
    PostHandler m_postHandler;
    std::atomic<bool> m_hasHandler{false};
    std::mutex m_lock;
    std::deque<std::function<void()>> m_tasks;
    CThreadWake m_wake;
};
