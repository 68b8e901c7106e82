#pragma once
// The "Info" tab. For now an empty page: the information pages come with their own view.
#include <QTextBrowser>

class CWebView : public QTextBrowser
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit CWebView(QWidget* parent = nullptr);
};
