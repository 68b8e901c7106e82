#pragma once
// A text of a log, a dashboard or the tuner (a caption, a name, a unit, a state text, the
// notes) as the program shows and edits it. Files keep such texts as the bytes they were
// written with, in no declared encoding: they are shown as UTF-8 when the bytes are UTF-8, else
// as ISO-8859-1, which takes every byte. Text keeps its encoding, so a text the user did not
// change goes back byte for byte, and an edited one is stored the way it was read; a character
// that encoding cannot hold is refused, never replaced.
#include <QMetaType>
#include <QString>

#include <string>

class CStoredText
{
public:
    enum class Encoding { Utf8, Latin1 };

    // An empty text, stored as UTF-8.
    CStoredText() = default;
    // Bytes as a file or the tuner gave them.
    explicit CStoredText(std::string stored);

    // How the bytes are shown.
    static QString Decode(const std::string& bytes);
    // The encoding the bytes are shown in (Decode).
    static Encoding EncodingOf(const std::string& bytes);
    // The first `length` of the bytes, shown in the encoding of them all (EncodingOf); length
    // falls between two characters. Only those bytes are read.
    static QString DecodeHead(const std::string& bytes, size_t length, Encoding encoding);

    // The most characters a view shows of such a text. Laying out or measuring a text takes time
    // in proportion to its length, and a file may hold a text of megabytes: a view cuts it to
    // this before anything lays it out. The file keeps it whole.
    static constexpr int kMaxShownChars = 259;
    // The bytes as Decode shows them, cut to their first kMaxShownChars characters; the whole
    // text decides the encoding, and the cut never falls inside a character.
    static QString DecodeShown(const std::string& bytes);
    // The first maxChars characters of text; a character of two UTF-16 halves is never split.
    static QString Shown(const QString& text, int maxChars = kMaxShownChars);

    const std::string& GetStored() const { return m_stored; }
    const QString& GetText() const { return m_text; }
    Encoding GetEncoding() const { return m_encoding; }

    // The position of the first character of text that this text's encoding cannot hold; -1
    // when it holds them all.
    int FindUnstorable(const QString& text) const { return FindUnstorable(text, m_encoding); }
    static int FindUnstorable(const QString& text, Encoding encoding);
    // Text in this text's encoding; text holds only characters the encoding can store.
    std::string Encode(const QString& text) const { return Encode(text, m_encoding); }
    static std::string Encode(const QString& text, Encoding encoding);
    // Another text kept in this one's encoding, which can hold it (FindUnstorable): the bytes
    // stay as they are when the text is this one.
    CStoredText WithText(const QString& text) const;
    // Why the character of text at position (FindUnstorable) is refused. subject names the
    // text with its verb ("The tab caption is").
    QString RefusalMessage(const QString& subject, const QString& text, int position) const
    {
        return RefusalMessage(m_encoding, subject, text, position);
    }
    static QString RefusalMessage(Encoding encoding, const QString& subject, const QString& text, int position);

    bool operator==(const CStoredText& other) const
    {
        return m_stored == other.m_stored && m_encoding == other.m_encoding;
    }

private:
    std::string m_stored;
    QString m_text;
    Encoding m_encoding = Encoding::Utf8;
};

Q_DECLARE_METATYPE(CStoredText)
