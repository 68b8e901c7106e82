#include "frame/UiThreadBridge.h"

CUiThreadBridge::CUiThreadBridge(std::function<void(const QString&)> showFileError)
    : m_showFileError(std::move(showFileError))
{
}

void CUiThreadBridge::ShowFileError(const std::string& message)
{
    QMetaObject::invokeMethod(
        this, [this, text = QString::fromStdString(message)] { m_showFileError(text); }, Qt::QueuedConnection);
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
    // The task is copied by Qt's queue, so the text travels as a shared object.
    std::shared_ptr<std::string> shared(std::move(text));
    QMetaObject::invokeMethod(
        this, [this, message, wParam, shared] { Deliver(message, wParam, shared); }, Qt::QueuedConnection);
    return true;
}

void CUiThreadBridge::Deliver(uint32_t message, uintptr_t wParam, const std::shared_ptr<std::string>& text)
{
    if (m_postHandler)
        m_postHandler(message, wParam, text.get());
}
