#pragma once
// The styles each kind of gauge offers, with the names the gauge properties list them by: the
// analog gauge's round dial and four straight scales, the thermometer's slides, bars and
// thermometer. A style from a layout that the kind does not offer becomes the kind's default.
#include <vector>

struct GaugeStyleEntry
{
    int style;
    const char* name;
    bool horizontal;
};

enum KnobStyle : int {
    RoundDial = 1,
    HorizontalTopScale = 2,
    VerticalRightScale = 3,
    HorizontalBottomScale = 4,
    VerticalLeftScale = 5,
};
enum ThermometerStyle : int {
    VerticalSlide = 0,
    HorizontalSlide = 1,
    VerticalPointerSlide = 2,
    HorizontalPointerSlide = 3,
    VerticalBar = 6,
    HorizontalBar = 7,
    Thermometer = 9,
};

const std::vector<GaugeStyleEntry>& KnobStyles();
const std::vector<GaugeStyleEntry>& ThermometerStyles();

// The style when the kind offers it, else the kind's default (a round dial, a vertical pointer
// slide).
int CheckKnobStyle(int style);
int CheckThermometerStyle(int style);
// A fill mode from a layout: none, normal or to the thresholds; any other is normal.
int CheckGaugeFill(int fill);
// The thermometer's horizontal styles.
bool IsHorizontalThermometerStyle(int style);
