#pragma once
// The chart's time axis: sample times in milliseconds drawn as day fractions, the 22 zoom
// levels with their tick steps, the five label shapes and the arithmetic of the visible window.
// Pure functions, so that the chart's window logic can be checked without a widget.
#include <array>
#include <cstdint>
#include <string>

constexpr double kMsPerDay = 86400000.0;
constexpr int kZoomLevelCount = 22;
// The zoom level of a new chart and of Restore Default Zoom: 1 s steps, a 6 s window.
constexpr int kDefaultZoomLevel = 12;
// A window never has zero width: it is widened by 10 ms (in days).
constexpr double kMinWindowDays = 1.1574074e-7;

double MsToDays(int64_t ms);
// Back from the axis to the nearest millisecond: a time formed from a sample's milliseconds
// comes back to exactly those milliseconds.
int32_t DaysToMs(double days);

// The tick step of each zoom level in days: 1 h, 40, 20, 10, 5, 2, 1 min, 40, 20, 10, 5, 2, 1 s,
// 500, 200, 100, 50, 20, 10, 5, 2, 1 ms. A level's window spans six steps.
const std::array<double, kZoomLevelCount>& TimeAxisSteps();
int ClampZoomLevel(int level);
// The span of a level's window in days.
double ZoomSpan(int level);

// The label shapes of the time axis.
enum class TimeLabelFormat {
    HourMinute, // h:nn
    HourMinuteSecond, // h:nn:ss
    MinuteSecond, // n:ss
    MinuteSecondMilli, // n:ss.###
    HourMinuteSecondMilli, // h:nn:ss.###
};
// The shape for a zoom level; the hour forms when the data runs past one hour (lastDays).
TimeLabelFormat TimeLabelFormatFor(int level, double lastDays);
// The label of a time in that shape; minutes count on past the hour in the minute forms.
std::string FormatTimeLabel(int64_t ms, TimeLabelFormat format);

// The zoom level after a zoom drag that left a window of spanDays: the last level whose step
// is not below a sixth of the span. Steps within a relative 1e-9 of that sixth count as equal,
// so the level never depends on the last bit of a step or of the dragged range.
int TrackZoomLevel(double spanDays);

// A window [lo, hi] that runs past the data end (last) moves back toward the data start
// (first) as far as the data allows; a window of zero width is widened to 10 ms.
void ClampTimeWindow(double first, double last, double& lo, double& hi);

// The window of a zoom level centred on x: at least one span wide, wider (up to one and a half
// spans) when the previous window started (previousLo) less than half a span from the new start.
void ZoomWindow(double x, double span, double previousLo, double first, double& lo, double& hi);
