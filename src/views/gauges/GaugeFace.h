#pragma once
// What a dial or linear gauge control draws: its scale, colours and caption, and five pointers
// (the value, the markers of the highest and lowest value of the gauge's range, and the two
// threshold markers). The gauge views set it; the controls only draw it. The scale, colours,
// caption and threshold markers change rarely and are drawn once into a cached face; the value
// and the range markers are drawn over it at every repaint.
#include "data/ColorRef.h"

#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>

#include <array>

class QPainter;

// How a gauge fills its scale (the layout's "fill").
enum GaugeFill : int { NoFill = 0, NormalFill = 1, ThresholdFill = 2 };

// The pointers by their numbers in the control (1 to 5).
enum GaugePointerNumber : int {
    ValuePointer = 1,
    HighestMarker = 2,
    LowestMarker = 3,
    MaxThresholdMarker = 4,
    MinThresholdMarker = 5,
};

// Pointer styles as the gauges ask for them: 0 a plain bar or column (filled by its fill mode),
// 1 a thin line across the scale, 2 a triangle beside the scale, 5 a needle.
enum GaugePointerStyle : int { BarPointer = 0, LinePointer = 1, TrianglePointer = 2, NeedlePointer = 5 };

struct CGaugePointer
{
    // Filled from the scale's minimum up to the pointer, or from the pointer up to the maximum.
    enum FillMode : int { FillNone = 0, FillFromMinimum = 1, FillToMaximum = 2 };

    double value = 0.0;
    int style = BarPointer;
    int fillMode = FillNone;
    bool visible = true;
    COLORREF pointerColor = MakeColorRef(255, 255, 255);
    COLORREF fillColor = MakeColorRef(255, 255, 255);

    bool operator==(const CGaugePointer& other) const;
    bool operator!=(const CGaugePointer& other) const { return !(*this == other); }
};

class CGaugeFace
{
public:
    CGaugeFace();

    CGaugePointer& Pointer(GaugePointerNumber number) { return m_pointers[static_cast<size_t>(number - 1)]; }
    const CGaugePointer& Pointer(GaugePointerNumber number) const
    {
        return m_pointers[static_cast<size_t>(number - 1)];
    }
    // The value pointer and the two range markers are visible from the start; the threshold
    // markers come when a gauge shows thresholds.
    void ResetPointer(GaugePointerNumber number);

    // The scale from minimum to maximum; a range that is no range (not finite, empty or upside
    // down) gives -2 to 1, the scale of a gauge without values.
    void SetAxisRange(double minimum, double maximum);
    double GetAxisMin() const { return m_axisMin; }
    double GetAxisMax() const { return m_axisMax; }
    // The labels' number format: at least one decimal, a "#" for each further one shown when
    // not zero (".0##"); a value of 1e9 or more (or -1e9 or less) as 1e+09 instead.
    void SetLabelFormat(const QString& format) { m_labelFormat = format; }
    const QString& GetLabelFormat() const { return m_labelFormat; }
    QString FormatLabel(double value) const;
    // Where a value lies on the scale, 0 at the minimum to 1 at the maximum, pinned to the ends.
    double ScalePosition(double value) const;

    int style = 1;
    QString caption;
    // The control's own colours: the rim or the track (first), the face (second), the hub or
    // the track's edge (third).
    // Around the control, as the gauge view is painted.
    COLORREF areaColor = MakeColorRef(64, 64, 64);
    COLORREF firstColor = MakeColorRef(255, 255, 255);
    COLORREF secondColor = MakeColorRef(0, 0, 0);
    COLORREF thirdColor = MakeColorRef(0, 0, 0);
    COLORREF axisColor = MakeColorRef(255, 255, 255);
    COLORREF labelsColor = MakeColorRef(255, 255, 255);
    COLORREF majorGridColor = MakeColorRef(255, 255, 255);
    COLORREF minorGridColor = MakeColorRef(255, 255, 255);
    COLORREF majorTickColor = MakeColorRef(255, 255, 255);
    COLORREF minorTickColor = MakeColorRef(255, 255, 255);
    // The caption's size in pixels; the labels are drawn a little smaller.
    double fontSize = 10.0;
    QFont LabelFont() const;
    QFont CaptionFont() const;

    // Everything of the face but the value pointer and the range markers: when it stays the
    // same, the cached face stays too.
    bool SameStaticFace(const CGaugeFace& other) const;

    static QColor ToColor(COLORREF color) { return QColor(RedOf(color), GreenOf(color), BlueOf(color)); }

    // Fills the outermost pixels all round a control's rectangle in the colour around it. On a
    // screen scaled by a fraction, a picture of the control's size falls up to a device pixel
    // short of a side; the control paints every pixel of its rectangle itself, so nothing else
    // would paint that one, and it would keep whatever was drawn there before.
    void FillEdges(QPainter& painter, const QRect& rect) const;

    // Major and minor divisions of the scale.
    static constexpr int kMajorDivisions = 6;
    static constexpr int kMinorDivisions = 5;
    static constexpr double kLeastExponentLabel = 1e9;

private:
    std::array<CGaugePointer, 5> m_pointers;
    double m_axisMin = -2.0;
    double m_axisMax = 1.0;
    QString m_labelFormat = QStringLiteral(".0");
};
