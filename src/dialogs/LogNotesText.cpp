#include "dialogs/LogNotesText.h"

CLogNotesText::CLogNotesText(std::string stored)
    : m_notes(std::move(stored))
    , m_crLf(m_notes.GetStored().find("\r\n") != std::string::npos)
{
}

std::string CLogNotesText::Encode(const QString& text) const
{
    QString lines = text;
    if (m_crLf)
        lines.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return m_notes.Encode(lines);
}

QString CLogNotesText::RefusalMessage(const QString& text, int position) const
{
    return m_notes.RefusalMessage(QStringLiteral("The notes of this log are"), text, position);
}
