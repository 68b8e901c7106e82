#pragma once
// A window that shows one of the program's pages under the page's title; the page's "close"
// links close it. The supported-vehicles list is shown in one that waits for it to close, the
// help in one beside the main window.
#include <QDialog>

class QTextBrowser;

class CWebDialog : public QDialog
{
    Q_OBJECT

public:
    CWebDialog(const QString& pageName, QWidget* parent = nullptr);

    QTextBrowser* GetBrowser() const { return m_browser; }

private:
    QTextBrowser* m_browser;
};
