#pragma once
// Text that fits its box: the gauges draw their captions and values with the largest bold font
// (from four fifths of the box's height down, in steps of a sixteenth of it, never below a
// least height) whose word-wrapped text fits the box's height and, centred, its width. Text that
// never fits is drawn at the least height.
#include <QRect>
#include <QString>

class QPainter;

// The first font height tried for a box of the height, and the step down.
struct SmartTextSteps
{
    int start;
    int step;
};
SmartTextSteps SmartTextFontSteps(int boxHeight);

// The font height the text is drawn with in a box, the height of the text at it and the inset
// from each side of the box of centred text (negative when even the least font is too wide).
struct SmartTextFit
{
    int fontHeight = 0;
    int textHeight = 0;
    int inset = 0;
};
SmartTextFit SmartTextMeasure(const QRect& box, const QString& text, const QString& face, int minimumHeight, int flags);
// Draws text in box as measured; box's top then moves to the bottom of the text drawn, so that
// the next line goes beneath.
void SmartTextDrawFitted(QPainter& painter, QRect& box, const QString& text, const QString& face, int flags,
                         const SmartTextFit& fit);
// Measures and draws text in box with the face and Qt alignment flags (word wrap is always
// added). Returns the font height used.
int SmartTextDraw(QPainter& painter, QRect& box, const QString& text, const QString& face, int minimumHeight,
                  int flags);
