#include "dialogs/LogNotesText.h"

#include <algorithm>

namespace {

bool IsUtf8Continuation(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// The first line end of stored in [from, to), or to.
size_t FindLineEnd(const std::string& stored, size_t from, size_t to)
{
    const auto begin = stored.begin();
    const auto end = std::find_if(begin + static_cast<std::ptrdiff_t>(from), begin + static_cast<std::ptrdiff_t>(to),
                                  [](char c) { return c == '\n' || c == '\r'; });
    return static_cast<size_t>(end - begin);
}

// The end of the first `length` bytes of stored, or of less: where the first paragraph longer
// than the bound would pass it, or before the line end that would start a paragraph past the
// bound of paragraphs; passed tells which of them cut the bytes short. An edit, like the log,
// takes CR LF as one line end. Only those bytes are read.
size_t EndOfShownParagraphs(const std::string& stored, size_t length, CLogNotesText::Bound& passed)
{
    size_t paragraph = 0;
    for (size_t count = 1;; ++count) {
        const size_t end = FindLineEnd(stored, paragraph, length);
        if (end - paragraph > CLogNotesText::kMaxParagraphBytes) {
            passed = CLogNotesText::Bound::ParagraphBytes;
            return paragraph + CLogNotesText::kMaxParagraphBytes;
        }
        if (end == length)
            return end;
        if (count == CLogNotesText::kMaxParagraphs) {
            passed = CLogNotesText::Bound::Paragraphs;
            return end;
        }
        const bool crLf = end + 1 < length && stored[end] == '\r' && stored[end + 1] == '\n';
        paragraph = end + (crLf ? 2 : 1);
    }
}

} // namespace

CLogNotesText::CLogNotesText(std::string stored)
    : m_stored(std::move(stored))
    , m_encoding(CStoredText::EncodingOf(m_stored))
{
    const size_t shown = ShownLength(m_stored, m_encoding, &m_passed);
    // Shown in the encoding edited text goes back in, decided once for the whole notes.
    m_text = CStoredText::DecodeHead(m_stored, shown, m_encoding);
    m_crLf = IsWhole() && m_stored.find("\r\n") != std::string::npos;
}

size_t CLogNotesText::ShownLength(const std::string& stored, Encoding encoding, Bound* passed)
{
    Bound cut = Bound::None;
    size_t length = EndOfShownParagraphs(stored, std::min(stored.size(), kMaxShownBytes), cut);
    if (length < stored.size() && stored.size() > kMaxShownBytes)
        cut = Bound::Bytes;
    if (passed)
        *passed = cut;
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
