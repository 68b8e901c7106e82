#pragma once
// The process-wide gauge settings: the theme every gauge draws in (one of the seven of
// GaugeThemeTable) and the kind a new gauge gets by default (0 analog, 1 thermometer,
// 2 digital). The document loads them with the user's settings and stores them back.
#include "data/ColorRef.h"

#include <cstdint>

// One colour scheme of the gauges and their panel.
struct GaugeTheme
{
    COLORREF background;
    COLORREF secondary;
    COLORREF fillColor;
    COLORREF foreground;
    uint8_t dark; // 1 for a dark background
    // 1 when gauges take their parameter's own colour on a light or on a dark background.
    uint8_t paramColorsOnLight;
    uint8_t paramColorsOnDark;
};

constexpr int kGaugeThemeCount = 7;
// "Green on Black" paints a red fill, a light green pointer and green digits whatever the
// parameter's colour.
constexpr int kGreenOnBlackTheme = 5;
extern const GaugeTheme GaugeThemeTable[kGaugeThemeCount];

int GetGaugeTheme();
// The settings file is outside input: a theme the table does not hold selects the default
// ("Quorvex", 4).
void SetGaugeTheme(int theme);
int GetDefaultGaugeStyle();
void SetDefaultGaugeStyle(int style);

// The current theme and its parts.
const GaugeTheme& GetCurrentGaugeTheme();
COLORREF GetThemeBackground();
COLORREF GetThemeSecondary();
COLORREF GetThemeFill();
COLORREF GetThemeForeground();
bool IsThemeParamColorsOnLight();
bool IsThemeParamColorsOnDark();
