#include "views/WebView.h"

CWebView::CWebView(QWidget* parent) : QTextBrowser(parent)
{
}
