/*
 * Splits a tab caption into text and an optional running number, and puts them back together.
 * "Chart %d" from the program and "Chart 12" from a saved layout both become the text "Chart "
 * with a number, and MakeCaption(3) then gives "Chart 3".
 */
#include "views/tabs/CaptionPattern.h"

namespace {

const QString kNumberPlace = QStringLiteral("%d");

bool IsDecimalDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

} // namespace

CCaptionPattern CCaptionPattern::FromProgramPattern(const QString& pattern)
{
    if (!pattern.endsWith(kNumberPlace))
        return CCaptionPattern(CStoredText().WithText(pattern), false);
    return CCaptionPattern(CStoredText().WithText(pattern.chopped(kNumberPlace.size())), true);
}

// The digits are ASCII in either encoding, so the text without them keeps every byte before them.
CCaptionPattern CCaptionPattern::FromRestoredCaption(const CStoredText& caption)
{
    const QString& text = caption.GetText();
    int length = text.size();
    // Strips digits from the end only; a caption of digits alone, such as "123", leaves an empty
    // text that is numbered.
    while (length > 0 && IsDecimalDigit(text[length - 1]))
        --length;
    if (length == text.size())
        return CCaptionPattern(caption, false);
    return CCaptionPattern(caption.WithText(text.left(length)), true);
}

CStoredText CCaptionPattern::MakeCaption(int number) const
{
    if (!m_numbered)
        return m_text;
    return m_text.WithText(m_text.GetText() + QString::number(number));
}
