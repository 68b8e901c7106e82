#pragma once
// The main window's status-bar text, reachable from anywhere on the UI thread. Without a main
// window nothing is shown and nothing is remembered.
#include <QString>

void SetStatusBarText(const QString& text);
QString GetStatusBarText();
// Sets the new text and returns the one it replaced.
QString SwapStatusBarText(const QString& text);

// Shows a text for as long as it lives, then puts the previous text back.
class StatusBarTextGuard
{
public:
    explicit StatusBarTextGuard(const QString& text) : m_previous(SwapStatusBarText(text)) {}
    ~StatusBarTextGuard() { SetStatusBarText(m_previous); }
    StatusBarTextGuard(const StatusBarTextGuard&) = delete;
    StatusBarTextGuard& operator=(const StatusBarTextGuard&) = delete;

private:
    QString m_previous;
};
