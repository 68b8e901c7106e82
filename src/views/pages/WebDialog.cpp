/*
 * Builds the dialog from a CInfoPage loaded by name, showing its HTML in a QTextBrowser that fills
 * the window; a "#close" anchor accepts the dialog.
 */
#include "views/pages/WebDialog.h"

#include "views/pages/InfoPage.h"

#include <QApplication>
#include <QIcon>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

CWebDialog::CWebDialog(const QString& pageName, QWidget* parent) : QDialog(parent), m_browser(new QTextBrowser(this))
{
    CInfoPage page;
    // A failed load is ignored, leaving an empty title and page.
    page.Load(pageName);
    setWindowTitle(page.GetTitle());
    setWindowIcon(QApplication::windowIcon());
    // The browser does not follow links, so each click only reaches anchorClicked.
    m_browser->setOpenLinks(false);
    m_browser->setContextMenuPolicy(Qt::NoContextMenu);
    m_browser->setHtml(page.GetHtml());
    connect(m_browser, &QTextBrowser::anchorClicked, this, [this](const QUrl& link) {
        if (link.toString() == QStringLiteral("#close"))
            accept();
    });
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_browser);
    resize(580, 470);
}
