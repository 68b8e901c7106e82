#pragma once
// What a new dashboard tab is captioned: a text, and whether the tab's running number follows
// it. Only that number is the program's; every other character of the text, a "%d" the user
// typed too, is caption text and stays as it is, in the encoding it was read in.
#include "views/StoredText.h"

#include <utility>

class CCaptionPattern
{
public:
    // A pattern of the program's own, such as "Chart %d": a "%d" at its end is where the
    // number goes; the rest is text.
    static CCaptionPattern FromProgramPattern(const QString& pattern);
    // A caption read back from a layout: its trailing digits are the number it was given
    // ("Chart 12" is "Chart " and the number); a caption without them is the caption itself.
    static CCaptionPattern FromRestoredCaption(const CStoredText& caption);

    // The caption of the tab numbered so, in the text's encoding.
    CStoredText MakeCaption(int number) const;

    const CStoredText& GetText() const { return m_text; }
    bool IsNumbered() const { return m_numbered; }

private:
    CCaptionPattern(CStoredText text, bool numbered) : m_text(std::move(text)), m_numbered(numbered) {}

    CStoredText m_text;
    bool m_numbered;
};
