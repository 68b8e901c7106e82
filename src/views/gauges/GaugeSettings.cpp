#include "views/gauges/GaugeSettings.h"

namespace {

// The themes' default is the fifth, "Quorvex"; new gauges are analog.
int g_GaugeTheme = 4;
int g_GaugeStyle = 0;

} // namespace

int GetGaugeTheme()
{
    return g_GaugeTheme;
}

void SetGaugeTheme(int theme)
{
    g_GaugeTheme = theme;
}

int GetDefaultGaugeStyle()
{
    return g_GaugeStyle;
}

void SetDefaultGaugeStyle(int style)
{
    g_GaugeStyle = style;
}
