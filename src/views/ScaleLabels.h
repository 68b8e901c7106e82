#pragma once
// Which labels of a scale are drawn: a scale with more major ticks than its length has room for
// labels only every k-th of them, k the least stride that keeps the labels' rectangles apart, so
// that a chart or a gauge the size of a small cell shows fewer numbers rather than one
// unreadable line of them.
#include <QRectF>

#include <cstdint>
#include <vector>

class QFont;

// A label of a scale: its tick's place counted in whole steps of the scale, and where it is drawn.
struct ScaleLabel
{
    int64_t position;
    QRectF rect;
};

// The least of the strides (ascending) for which the labels at positions that are multiples of
// it stand at least gap apart; the last stride when none does (a last stride beyond every
// position leaves the label at position 0 alone).
int FittingLabelStride(const std::vector<ScaleLabel>& labels, const std::vector<int>& strides, double gap);

// Whether the label at a position is drawn at a stride.
bool IsLabelledAt(int64_t position, int stride);

// The room kept between two labels of a scale in the font, so that they read as two numbers:
// the width of a space.
double LabelGap(const QFont& font);
