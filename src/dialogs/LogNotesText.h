#pragma once
// A log's notes as the notes dialog shows and edits them: a stored text (StoredText.h) whose
// lines keep their ends. The log keeps its notes as the bytes its file held; they are shown the
// way the log reader takes them (UTF-8 when they are UTF-8, else ISO-8859-1) and edited text goes
// back in that same encoding and with the same line ends, so nothing of the notes changes unless
// the user changed it.
#include "views/StoredText.h"

#include <QString>

#include <string>

class CLogNotesText
{
public:
    using Encoding = CStoredText::Encoding;

    explicit CLogNotesText(std::string stored);

    const std::string& GetStored() const { return m_notes.GetStored(); }
    const QString& GetText() const { return m_notes.GetText(); }
    Encoding GetEncoding() const { return m_notes.GetEncoding(); }
    // The position of the first character of text that the notes' encoding cannot hold; -1
    // when it holds them all.
    int FindUnstorable(const QString& text) const { return m_notes.FindUnstorable(text); }
    // Text (as an edit gives it, lines ending in "\n") as the notes' bytes; text holds only
    // characters the encoding can store.
    std::string Encode(const QString& text) const;
    // Why the character of text at position (FindUnstorable) is refused.
    QString RefusalMessage(const QString& text, int position) const;

private:
    CStoredText m_notes;
    // Notes written with CR LF keep CR LF on the lines the user adds.
    bool m_crLf = false;
};
