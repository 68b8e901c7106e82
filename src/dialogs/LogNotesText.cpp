#include "dialogs/LogNotesText.h"

#include <algorithm>

namespace {

bool IsLineEnd(char c)
{
    return c == '\n' || c == '\r';
}

bool IsUtf8Continuation(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// The end of the first `length` bytes of stored, or of less, where the first paragraph longer
// than the bound would pass it. Only those bytes are read.
size_t EndOfShortParagraphs(const std::string& stored, size_t length)
{
    const auto begin = stored.begin();
    auto paragraph = begin;
    while (paragraph < begin + static_cast<std::ptrdiff_t>(length)) {
        const auto end = std::find_if(paragraph, begin + static_cast<std::ptrdiff_t>(length), IsLineEnd);
        if (static_cast<size_t>(end - paragraph) > CLogNotesText::kMaxParagraphBytes)
            return static_cast<size_t>(paragraph - begin) + CLogNotesText::kMaxParagraphBytes;
        paragraph = end + 1;
    }
    return length;
}

} // namespace

CLogNotesText::CLogNotesText(std::string stored)
    : m_stored(std::move(stored))
    , m_encoding(CStoredText::EncodingOf(m_stored))
{
    const size_t shown = ShownLength(m_stored, m_encoding);
    m_whole = shown == m_stored.size();
    m_text = m_whole ? CStoredText::Decode(m_stored) : CStoredText::DecodeHead(m_stored, shown, m_encoding);
    m_crLf = m_whole && m_stored.find("\r\n") != std::string::npos;
}

size_t CLogNotesText::ShownLength(const std::string& stored, Encoding encoding)
{
    size_t length = EndOfShortParagraphs(stored, std::min(stored.size(), kMaxShownBytes));
    if (length == stored.size())
        return length;
    if (encoding == Encoding::Utf8) {
        while (length > 0 && IsUtf8Continuation(stored[length]))
            --length;
    }
    if (length > 0 && stored[length - 1] == '\r' && stored[length] == '\n')
        --length;
    return length;
}

std::string CLogNotesText::Encode(const QString& text) const
{
    QString lines = text;
    if (m_crLf)
        lines.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return CStoredText::Encode(lines, m_encoding);
}

QString CLogNotesText::RefusalMessage(const QString& text, int position) const
{
    return CStoredText::RefusalMessage(m_encoding, QStringLiteral("The notes of this log are"), text, position);
}
