#include "views/pages/WebView.h"

CWebView::CWebView(QWidget* parent) : QTextBrowser(parent) {}
