#include "views/StoredText.h"

#include "util/TextHelpers.h"

#include <QTextCodec>

#include <algorithm>

namespace {

// Well-formed UTF-8 (IsUtf8 tells), decoded without dropping a leading byte-order mark, which
// is part of the bytes.
QString DecodeUtf8(const char* bytes, size_t length)
{
    QTextCodec* const codec = QTextCodec::codecForName("UTF-8");
    QTextCodec::ConverterState state(QTextCodec::IgnoreHeader);
    return codec->toUnicode(bytes, static_cast<int>(length), &state);
}

QString DecodeUtf8(const std::string& bytes)
{
    return DecodeUtf8(bytes.data(), bytes.size());
}

QString DecodeLatin1(const std::string& bytes)
{
    return QString::fromLatin1(bytes.data(), static_cast<int>(bytes.size()));
}

// The length of the bytes' first `characters` characters of UTF-8, which the bytes are.
size_t Utf8PrefixLength(const std::string& bytes, int characters)
{
    int started = 0;
    for (size_t at = 0; at < bytes.size(); ++at) {
        // Every byte but a continuation byte (10xxxxxx) starts a character.
        if ((static_cast<unsigned char>(bytes[at]) & 0xC0) != 0x80 && started++ == characters)
            return at;
    }
    return bytes.size();
}

bool IsLoneSurrogate(const QString& text, int index)
{
    const QChar c = text.at(index);
    if (c.isHighSurrogate())
        return index + 1 >= text.size() || !text.at(index + 1).isLowSurrogate();
    return c.isLowSurrogate() && (index == 0 || !text.at(index - 1).isHighSurrogate());
}

} // namespace

CStoredText::CStoredText(std::string stored) : m_stored(std::move(stored)), m_encoding(EncodingOf(m_stored))
{
    m_text = Decode(m_stored);
}

CStoredText::Encoding CStoredText::EncodingOf(const std::string& bytes)
{
    return IsUtf8(bytes) ? Encoding::Utf8 : Encoding::Latin1;
}

QString CStoredText::DecodeHead(const std::string& bytes, size_t length, Encoding encoding)
{
    length = std::min(length, bytes.size());
    if (encoding == Encoding::Latin1)
        return QString::fromLatin1(bytes.data(), static_cast<int>(length));
    return DecodeUtf8(bytes.data(), length);
}

QString CStoredText::Decode(const std::string& bytes)
{
    // Most texts are ASCII, which both encodings read alike; they count as UTF-8.
    if (IsAscii(bytes) || !IsUtf8(bytes))
        return DecodeLatin1(bytes);
    return DecodeUtf8(bytes);
}

QString CStoredText::DecodeShown(const std::string& bytes)
{
    // Each byte is at least one character's worth.
    if (bytes.size() <= static_cast<size_t>(kMaxShownChars))
        return Decode(bytes);
    if (!IsUtf8(bytes))
        return DecodeLatin1(bytes.substr(0, kMaxShownChars));
    return DecodeUtf8(bytes.substr(0, Utf8PrefixLength(bytes, kMaxShownChars)));
}

QString CStoredText::Shown(const QString& text, int maxChars)
{
    if (text.size() <= maxChars)
        return text;
    int end = 0;
    for (int characters = 0; characters < maxChars && end < text.size(); ++characters) {
        const bool pair = text.at(end).isHighSurrogate() && end + 1 < text.size() && text.at(end + 1).isLowSurrogate();
        end += pair ? 2 : 1;
    }
    return text.left(end);
}

int CStoredText::FindUnstorable(const QString& text, Encoding encoding)
{
    for (int index = 0; index < text.size(); ++index) {
        const bool storable =
            encoding == Encoding::Latin1 ? text.at(index).unicode() <= 0xFF : !IsLoneSurrogate(text, index);
        if (!storable)
            return index;
    }
    return -1;
}

std::string CStoredText::Encode(const QString& text, Encoding encoding)
{
    return (encoding == Encoding::Latin1 ? text.toLatin1() : text.toUtf8()).toStdString();
}

CStoredText CStoredText::WithText(const QString& text) const
{
    if (text == m_text)
        return *this;
    CStoredText other;
    other.m_stored = Encode(text);
    other.m_text = text;
    other.m_encoding = m_encoding;
    return other;
}

QString CStoredText::RefusalMessage(Encoding encoding, const QString& subject, const QString& text, int position)
{
    // A character beyond the first 65536 is the pair of its two halves.
    const bool pair =
        position + 1 < text.size() && text.at(position).isHighSurrogate() && text.at(position + 1).isLowSurrogate();
    const QString character = text.mid(position, pair ? 2 : 1);
    const QString reason =
        encoding == Encoding::Latin1
            ? QStringLiteral("%1 stored in ISO-8859-1 (Latin-1), which cannot hold \"%2\".").arg(subject, character)
            : QStringLiteral("%1 stored in UTF-8, which cannot hold the selected character.").arg(subject);
    return reason + QStringLiteral(" Please remove it or type another character.");
}
