#include "dialogs/LogNotesText.h"

#include <QTextCodec>

namespace {

// Decoded without dropping a leading byte-order mark, which is part of the notes' bytes; an
// invalid sequence, a surrogate or an overlong form makes the bytes no UTF-8.
bool DecodeUtf8(const std::string& bytes, QString& text)
{
    QTextCodec* const codec = QTextCodec::codecForName("UTF-8");
    QTextCodec::ConverterState state(QTextCodec::IgnoreHeader);
    text = codec->toUnicode(bytes.data(), static_cast<int>(bytes.size()), &state);
    if (state.invalidChars != 0 || state.remainingChars != 0)
        return false;
    const QByteArray again = text.toUtf8();
    return again.size() == static_cast<int>(bytes.size()) && again == QByteArray::fromStdString(bytes);
}

bool IsLoneSurrogate(const QString& text, int index)
{
    const QChar c = text.at(index);
    if (c.isHighSurrogate())
        return index + 1 >= text.size() || !text.at(index + 1).isLowSurrogate();
    return c.isLowSurrogate() && (index == 0 || !text.at(index - 1).isHighSurrogate());
}

} // namespace

CLogNotesText::CLogNotesText(std::string stored) : m_stored(std::move(stored))
{
    if (!DecodeUtf8(m_stored, m_text)) {
        m_encoding = Encoding::Latin1;
        m_text = QString::fromLatin1(m_stored.data(), static_cast<int>(m_stored.size()));
    }
    m_crLf = m_stored.find("\r\n") != std::string::npos;
}

int CLogNotesText::FindUnstorable(const QString& text) const
{
    for (int index = 0; index < text.size(); ++index) {
        const bool storable =
            m_encoding == Encoding::Latin1 ? text.at(index).unicode() <= 0xFF : !IsLoneSurrogate(text, index);
        if (!storable)
            return index;
    }
    return -1;
}

std::string CLogNotesText::Encode(const QString& text) const
{
    QString lines = text;
    if (m_crLf)
        lines.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return (m_encoding == Encoding::Latin1 ? lines.toLatin1() : lines.toUtf8()).toStdString();
}
