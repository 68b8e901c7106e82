#include "frame/UiThreadBridge.h"

CUiThreadBridge::CUiThreadBridge(std::function<void(const QString&)> showFileError)
    : m_showFileError(std::move(showFileError))
    , m_wake([this] { RunTasks(); })
{
}

void CUiThreadBridge::ShowFileError(const std::string& message)
{
    Queue([this, text = QString::fromStdString(message)] { m_showFileError(text); });
}

void CUiThreadBridge::SetPostHandler(PostHandler handler)
{
    m_postHandler = std::move(handler);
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
        task();
    }
}

void CUiThreadBridge::Deliver(uint32_t message, uintptr_t wParam, const std::string* text)
{
    if (m_postHandler)
        m_postHandler(message, wParam, text);
}
