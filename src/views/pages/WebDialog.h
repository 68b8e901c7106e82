#pragma once
// A modal window that shows one of the program's pages under the page's title; the page's
// "close" links end it. The supported-vehicles list is shown in one.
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
