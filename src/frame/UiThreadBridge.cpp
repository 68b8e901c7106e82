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
