#include "views/pages/InfoPage.h"

#include "views/StoredText.h"

#include <QFile>
#include <QRegularExpression>

// The pages live in the views library's resources, which a static library registers only when
// asked (and not from within a namespace).
static void InitPageResources()
{
    Q_INIT_RESOURCE(pages);
}

bool CInfoPage::Load(const QString& name)
{
    InitPageResources();
    m_html.clear();
    // Only names of the program's own pages: nothing outside the pages' folder is read.
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QStringLiteral("..")))
        return false;
    QFile file(QStringLiteral(":/pages/") + name);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    m_html = QString::fromUtf8(file.readAll());
    return true;
}

QString CInfoPage::GetTitle() const
{
    static const QRegularExpression title(QStringLiteral("<title>(.*)</title>"),
                                          QRegularExpression::CaseInsensitiveOption |
                                              QRegularExpression::DotMatchesEverythingOption |
                                              QRegularExpression::InvertedGreedinessOption);
    const QRegularExpressionMatch match = title.match(m_html);
    return match.hasMatch() ? match.captured(1).trimmed() : QString();
}

QString CInfoPage::Render(const std::map<std::string, std::string>& fields) const
{
    QString html = m_html;
    for (const auto& [id, text] : fields)
        ReplaceElement(html, QString::fromStdString(id), CStoredText::Decode(text));
    return html;
}

bool CInfoPage::ReplaceElement(QString& html, const QString& id, const QString& innerHtml)
{
    const QRegularExpression start(QStringLiteral("<([A-Za-z][A-Za-z0-9]*)\\b[^>]*\\b(?:id|name)\\s*=\\s*\"%1\"[^>]*>")
                                       .arg(QRegularExpression::escape(id)),
                                   QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = start.match(html);
    if (!match.hasMatch())
        return false;
    // The pages' slots hold no element of their own kind, so the next closing tag ends them.
    const QString closing = QStringLiteral("</") + match.captured(1) + QLatin1Char('>');
    const int innerStart = match.capturedEnd();
    const int innerEnd = html.indexOf(closing, innerStart, Qt::CaseInsensitive);
    if (innerEnd < 0)
        return false;
    html.replace(innerStart, innerEnd - innerStart, innerHtml);
    return true;
}
