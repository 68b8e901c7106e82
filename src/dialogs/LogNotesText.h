#pragma once
// A log's notes as the notes dialog shows and edits them. The log keeps its notes as the bytes
// its file held; they are shown the way the log reader takes them (UTF-8 when they are UTF-8,
// else ISO-8859-1) and edited text goes back in that same encoding and with the same line ends,
// so nothing of the notes changes unless the user changed it.
// A text edit lays out a paragraph again whenever it changes or comes into view, in time that
// grows faster than its length (most for a paragraph without a place to break it, such as one
// letter repeated), and it holds a text of several times the notes' size. So notes are shown
// whole, to be edited, only within bounds that an edit shows and takes keys in at once; longer
// notes show only their head within those bounds, read only, and are kept as they are.
#include "views/StoredText.h"

#include <QString>

#include <cstddef>
#include <string>
#include <utility>

class CLogNotesText
{
public:
    using Encoding = CStoredText::Encoding;

    // The most bytes of notes shown, of one paragraph of them (a line ended by LF, CR or CR LF)
    // and the most paragraphs; bytes give at least as many characters. An edit of the dialog's
    // size shows 16 KiB of one letter in 0.03-0.07 s and takes a key at its end in 0.01-0.03 s
    // (0.2 and 0.1 s at 32 KiB, up to 0.75 and 0.4 s at 64 KiB); 256 KiB of lines of 32 bytes in
    // 0.01 s, of words in one paragraph in 0.12 s; 16384 empty lines in 0.015 s, but 262144 in
    // 0.5 s (bench/BenchLogNotes.cpp).
    static constexpr size_t kMaxShownBytes = 256 * 1024;
    static constexpr size_t kMaxParagraphBytes = 16 * 1024;
    static constexpr size_t kMaxParagraphs = 16 * 1024;

    // The bound that notes pass, which keeps them from being shown whole: the first of the
    // bytes, a paragraph's bytes and the paragraphs.
    enum class Bound { None, Bytes, ParagraphBytes, Paragraphs };

    // stored: the notes as the log keeps them; only their head is decoded when they are not
    // shown whole.
    explicit CLogNotesText(std::string stored);

    // The length of the head of the stored notes (in the encoding) that is shown: the longest
    // that keeps within the bounds, cut between two characters and never inside a CR LF; all of
    // them when they keep within the bounds. passed, when given, gets the bound the notes pass.
    static size_t ShownLength(const std::string& stored, Encoding encoding, Bound* passed = nullptr);

    // Whether the notes are shown whole, to be edited; else only their head is, read only.
    bool IsWhole() const { return m_passed == Bound::None; }
    Bound GetPassedBound() const { return m_passed; }
    const std::string& GetStored() const { return m_stored; }
    // The stored notes, moved out; the text keeps none.
    std::string TakeStored() { return std::move(m_stored); }
    // The notes as shown: all of them, or their head.
    const QString& GetText() const { return m_text; }
    Encoding GetEncoding() const { return m_encoding; }
    // The position of the first character of text that the notes' encoding cannot hold; -1
    // when it holds them all.
    int FindUnstorable(const QString& text) const { return CStoredText::FindUnstorable(text, m_encoding); }
    // Text (as an edit gives it, lines ending in "\n") as the notes' bytes; text holds only
    // characters the encoding can store.
    std::string Encode(const QString& text) const;
    // Why the character of text at position (FindUnstorable) is refused.
    QString RefusalMessage(const QString& text, int position) const;

private:
    std::string m_stored;
    Encoding m_encoding;
    Bound m_passed = Bound::None;
    QString m_text;
    // Notes written with CR LF keep CR LF on the lines the user adds.
    bool m_crLf = false;
};
