/*
 * Carries calls from any thread to the UI thread: each becomes a task in a locked queue, and the
 * wake drains that queue there through RunTasks. Errors go to showError and posts go to the main
 * window's handler. An update question opens a dialog whose answer reaches the thread blocked in
 * AskToUpdate through m_promptLock and m_promptAnswered, until EndUpdatePrompts releases every
 * wait.
 */
#include "frame/UiThreadBridge.h"

#include "dialogs/VLUpdate.h"

#include <algorithm>

// The wake's callback drains the queue. m_wake is declared last, so it is built after the lock and
// deque it uses and destroyed before them.
CUiThreadBridge::CUiThreadBridge(std::function<void(const QString&)> showError)
    : m_showError(std::move(showError))
    , m_wake([this] { RunTasks(); })
{
}

void CUiThreadBridge::ShowFileError(const std::string& message)
{
    Queue([this, text = QString::fromStdString(message)] { m_showError(text); });
}

bool CUiThreadBridge::AskToUpdate(const std::string& text)
{
    auto question = std::make_shared<UpdateQuestion>();
    {
        std::lock_guard<std::mutex> guard(m_promptLock);
        // Once prompts have ended, no dialog is queued and the answer is Cancel at once.
        if (m_promptsEnded)
            return false;
    }
    Queue([this, question, shown = QString::fromStdString(text)] { ShowUpdatePrompt(question, shown); });
    std::unique_lock<std::mutex> guard(m_promptLock);
    // Woken by Answer or EndUpdatePrompts; the predicate also covers spurious wakes.
    m_promptAnswered.wait(guard, [&] { return question->answered || m_promptsEnded; });
    // An answer that arrives after the end still counts as Cancel.
    return question->ok && !m_promptsEnded;
}

void CUiThreadBridge::ReportUpdateFailure(const std::string& text)
{
    Queue([this, shown = QString::fromStdString(text)] { m_showError(shown); });
}

void CUiThreadBridge::ShowUpdatePrompt(const std::shared_ptr<UpdateQuestion>& question, const QString& text)
{
    bool ended = false;
    {
        std::lock_guard<std::mutex> guard(m_promptLock);
        ended = m_promptsEnded;
    }
    // Answering false here releases the waiting thread when no dialog can be shown.
    if (ended || !m_dialogParent) {
        Answer(question, false);
        return;
    }
    auto* dialog = new CVLUpdate(m_dialogParent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->SetText(text);
    // The dialog is modal to the main window only, so the UI thread's own loop keeps running
    // while it is open.
    connect(dialog, &QDialog::finished, this,
            [this, question](int result) { Answer(question, result == QDialog::Accepted); });
    // Dialogs closed earlier were deleted on close, which turns their QPointer entries null; those
    // entries are pruned before the new dialog is kept.
    m_openPrompts.erase(std::remove(m_openPrompts.begin(), m_openPrompts.end(), nullptr), m_openPrompts.end());
    m_openPrompts.emplace_back(dialog);
    dialog->open();
}

void CUiThreadBridge::Answer(const std::shared_ptr<UpdateQuestion>& question, bool ok)
{
    {
        std::lock_guard<std::mutex> guard(m_promptLock);
        // Only the first answer to a question counts; any later one is ignored.
        if (question->answered)
            return;
        question->answered = true;
        question->ok = ok;
    }
    m_promptAnswered.notify_all();
}

void CUiThreadBridge::EndUpdatePrompts()
{
    {
        std::lock_guard<std::mutex> guard(m_promptLock);
        m_promptsEnded = true;
    }
    m_promptAnswered.notify_all();
    for (const QPointer<CVLUpdate>& dialog : m_openPrompts) {
        if (dialog)
            dialog->reject();
    }
    m_openPrompts.clear();
}

void CUiThreadBridge::SetPostHandler(PostHandler handler)
{
    m_postHandler = std::move(handler);
    // Posting threads read only this atomic flag, never the std::function itself.
    m_hasHandler = static_cast<bool>(m_postHandler);
}

bool CUiThreadBridge::Post(uint32_t message, uintptr_t wParam, std::unique_ptr<std::string> text)
{
    if (!m_hasHandler)
        return false;
    // A task is copyable, so the text travels as a shared object.
    std::shared_ptr<std::string> shared(std::move(text));
    Queue([this, message, wParam, shared] { Deliver(message, wParam, shared.get()); });
    return true;
}

void CUiThreadBridge::Queue(std::function<void()> task)
{
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_tasks.push_back(std::move(task));
    }
    m_wake.Wake();
}

void CUiThreadBridge::RunTasks()
{
    // One wake may find several tasks, and a later wake none: each task runs once, in order.
    for (;;) {
        std::function<void()> task;
        {
            std::lock_guard<std::mutex> guard(m_lock);
            if (m_tasks.empty())
                return;
            task = std::move(m_tasks.front());
            m_tasks.pop_front();
        }
        // The task runs outside the lock, so it may queue further tasks, and this same loop takes
        // them too.
        task();
    }
}

void CUiThreadBridge::Deliver(uint32_t message, uintptr_t wParam, const std::string* text)
{
    if (m_postHandler)
        m_postHandler(message, wParam, text);
}
