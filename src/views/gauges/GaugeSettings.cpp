/*
 * Holds the table of gauge themes and two file-scope settings: the current theme's index and the
 * default gauge style. Each accessor of the current theme reads the table through the stored
 * index. SetGaugeTheme keeps that index within the table, while the style is stored as it is
 * given.
 */
#include "views/gauges/GaugeSettings.h"

// Each entry gives background, secondary, fill and foreground colours, the dark flag, and then the
// light and dark parameter-colour flags. Only "Parameter Colors on Gray" sets the light flag, and
// only "Parameter Colors on Black" sets the dark one.
const GaugeTheme GaugeThemeTable[kGaugeThemeCount] = {
    // Midnight
    {MakeColorRef(20, 20, 60), MakeColorRef(175, 175, 195), MakeColorRef(230, 230, 255), MakeColorRef(255, 255, 255), 1,
     0, 0},
    // Chocolate Liquor
    {MakeColorRef(51, 19, 19), MakeColorRef(204, 187, 153), MakeColorRef(153, 136, 51), MakeColorRef(255, 255, 255), 1,
     0, 0},
    // Gray Scale
    {MakeColorRef(191, 191, 191), MakeColorRef(223, 223, 223), MakeColorRef(255, 255, 255), MakeColorRef(0, 0, 0), 0, 0,
     0},
    // Parameter Colors on Gray
    {MakeColorRef(191, 191, 191), MakeColorRef(223, 223, 223), MakeColorRef(255, 255, 255), MakeColorRef(0, 0, 0), 0, 1,
     0},
    // Quorvex
    {MakeColorRef(0, 0, 0), MakeColorRef(191, 191, 191), MakeColorRef(239, 58, 65), MakeColorRef(255, 255, 255), 1, 0,
     0},
    // Green on Black
    {MakeColorRef(0, 0, 0), MakeColorRef(255, 255, 255), MakeColorRef(255, 0, 0), MakeColorRef(255, 255, 255), 1, 0, 0},
    // Parameter Colors on Black
    {MakeColorRef(0, 0, 0), MakeColorRef(255, 255, 255), MakeColorRef(255, 255, 255), MakeColorRef(255, 255, 255), 1, 0,
     1},
};

namespace {

// The themes' default is the fifth, "Quorvex"; new gauges are analog.
const int kDefaultGaugeTheme = 4;
// Only SetGaugeTheme writes this value and it keeps it within the table, so GetCurrentGaugeTheme
// indexes the table without a check.
int g_GaugeTheme = kDefaultGaugeTheme;
int g_GaugeStyle = 0;

} // namespace

int GetGaugeTheme()
{
    return g_GaugeTheme;
}

void SetGaugeTheme(int theme)
{
    g_GaugeTheme = theme >= 0 && theme < kGaugeThemeCount ? theme : kDefaultGaugeTheme;
}

int GetDefaultGaugeStyle()
{
    return g_GaugeStyle;
}

void SetDefaultGaugeStyle(int style)
{
    // The style is not checked here.
    g_GaugeStyle = style;
}

const GaugeTheme& GetCurrentGaugeTheme()
{
    return GaugeThemeTable[g_GaugeTheme];
}

COLORREF GetThemeBackground()
{
    return GetCurrentGaugeTheme().background;
}

COLORREF GetThemeSecondary()
{
    return GetCurrentGaugeTheme().secondary;
}

COLORREF GetThemeFill()
{
    return GetCurrentGaugeTheme().fillColor;
}

COLORREF GetThemeForeground()
{
    return GetCurrentGaugeTheme().foreground;
}

bool IsThemeParamColorsOnLight()
{
    return GetCurrentGaugeTheme().paramColorsOnLight != 0;
}

bool IsThemeParamColorsOnDark()
{
    return GetCurrentGaugeTheme().paramColorsOnDark != 0;
}
