#pragma once
// The user interface's side of the core's calls into it (util/UiInterfaces.h). A call from any
// thread copies what it carries into a task queued for the UI thread, where it is shown or
// handed to the main window; the caller never waits for the user, except the update check,
// which waits for the answer to its question until the program exits. Tasks still queued when
// the bridge goes are dropped.
#include "util/UiInterfaces.h"
#include "views/ThreadWake.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class CVLUpdate;

class CUiThreadBridge : public QObject, public IFileErrorPrompter, public IMainWindowPoster, public IUpdatePrompter
{
    Q_OBJECT

public:
    // What the main window is given on the UI thread: the message, its wParam and the text
    // that came with it, or none.
    using PostHandler = std::function<void(uint32_t message, uintptr_t wParam, const std::string* text)>;

    // showError runs on the UI thread with the text of each file error and of each update that
    // could not go on.
    explicit CUiThreadBridge(std::function<void(const QString&)> showError);

    void ShowFileError(const std::string& message) override;

    // UI thread: the window the update questions show over; none refuses them.
    void SetDialogParent(QWidget* parent) { m_dialogParent = parent; }
    // Worker threads only: shows "Velmora Update Available" over the dialog parent and waits.
    bool AskToUpdate(const std::string& text) override;
    void ReportUpdateFailure(const std::string& text) override;
    // UI thread, at exit: open update questions close, and every wait for an answer ends as
    // Cancel, now and from then on.
    void EndUpdatePrompts();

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

    // One question of the update check and its answer, shared by the waiting thread and the
    // dialog; guarded by m_promptLock.
    struct UpdateQuestion
    {
        bool answered = false;
        bool ok = false;
    };
    void ShowUpdatePrompt(const std::shared_ptr<UpdateQuestion>& question, const QString& text);
    void Answer(const std::shared_ptr<UpdateQuestion>& question, bool ok);

    std::function<void(const QString&)> m_showError;
    QPointer<QWidget> m_dialogParent;
    std::vector<QPointer<CVLUpdate>> m_openPrompts;
    std::mutex m_promptLock;
    std::condition_variable m_promptAnswered;
    bool m_promptsEnded = false;
    // Used on the UI thread only; posting threads read whether there is one.
    PostHandler m_postHandler;
    std::atomic<bool> m_hasHandler{false};
    std::mutex m_lock;
    std::deque<std::function<void()>> m_tasks;
    CThreadWake m_wake;
};
