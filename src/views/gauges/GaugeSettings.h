#pragma once
// The process-wide gauge settings: the theme every gauge draws in (0 to 6) and the kind a new
// gauge gets by default (0 analog, 1 thermometer, 2 digital). The document loads them with the
// user's settings and stores them back.
int GetGaugeTheme();
void SetGaugeTheme(int theme);
int GetDefaultGaugeStyle();
void SetDefaultGaugeStyle(int style);
