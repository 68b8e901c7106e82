/*
 * Converts between millisecond sample times and day fractions on the axis, builds the table of 22
 * tick steps, picks and formats the time labels, and works out the visible window for zoom drags
 * and zoom levels. ZoomSpan and TrackZoomLevel read the same step table, so a window of six steps
 * maps back to its own level. ClampTimeWindow and ZoomWindow only rewrite the lo and hi they are
 * given.
 */
#include "views/chart/ChartTimeAxis.h"

#include "util/TextHelpers.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// Each step is a unit times a multiplier; the units are divided out in turn from the left, so
// that several steps lie one unit in the last place below milliseconds / kMsPerDay.
std::array<double, kZoomLevelCount> MakeTimeAxisSteps()
{
    const double hour = 1.0 / 24;
    const double minute = 1.0 / 24 / 60;
    const double second = 1.0 / 24 / 60 / 60;
    const double milli = 1.0 / 24 / 60 / 60 / 1000;
    // Listed from the coarsest step to the finest, so a level's index grows as the window narrows;
    // the search in TrackZoomLevel relies on this order.
    return {hour,        minute * 40, minute * 20, minute * 10, minute * 5, minute * 2,  minute,      second * 40,
            second * 20, second * 10, second * 5,  second * 2,  second,     milli * 500, milli * 200, milli * 100,
            milli * 50,  milli * 20,  milli * 10,  milli * 5,   milli * 2,  milli};
}

// Relative tolerance of the zoom-level search.
constexpr double kStepTolerance = 1e-9;

} // namespace

double MsToDays(int64_t ms)
{
    return static_cast<double>(ms) / kMsPerDay;
}

int32_t DaysToMs(double days)
{
    const double ms = std::round(days * kMsPerDay);
    // Clamped to the int32 range before the cast, since casting a larger double is undefined;
    // 2147483647 ms is about 24.9 days, and later times all come back as that value.
    return static_cast<int32_t>(std::clamp(ms, -2147483648.0, 2147483647.0));
}

const std::array<double, kZoomLevelCount>& TimeAxisSteps()
{
    // A function-local static, built on the first call and shared by all later ones.
    static const std::array<double, kZoomLevelCount> steps = MakeTimeAxisSteps();
    return steps;
}

int ClampZoomLevel(int level)
{
    return std::clamp(level, 0, kZoomLevelCount - 1);
}

double ZoomSpan(int level)
{
    return 6 * TimeAxisSteps()[static_cast<size_t>(ClampZoomLevel(level))];
}

TimeLabelFormat TimeLabelFormatFor(int level, double lastDays)
{
    // One hour is 1/24 day. Levels 0 to 4 (1 h to 5 min steps) show no seconds, levels 5 to 10 (2
    // min to 5 s) add seconds, and levels 11 onward (2 s and finer) add milliseconds.
    const bool hourForm = lastDays > 1.0 / 24;
    if (level <= 4)
        return TimeLabelFormat::HourMinute;
    if (level <= 10)
        return hourForm ? TimeLabelFormat::HourMinuteSecond : TimeLabelFormat::MinuteSecond;
    return hourForm ? TimeLabelFormat::HourMinuteSecondMilli : TimeLabelFormat::MinuteSecondMilli;
}

std::string FormatTimeLabel(int64_t ms, TimeLabelFormat format)
{
    const char* sign = ms < 0 ? "-" : "";
    // The sign is written apart and the fields come from the magnitude. For example, -61500 ms
    // gives milli 500, seconds 1 and minutes 1, which is "-1:01.500" in MinuteSecondMilli.
    const long long total = std::llabs(ms);
    const long long milli = total % 1000;
    const long long seconds = total / 1000 % 60;
    // Minutes are not reduced modulo 60 here; the hour forms take minutes % 60, and the minute
    // forms show the full count.
    const long long minutes = total / 60000;
    const long long hours = total / 3600000;
    switch (format) {
    case TimeLabelFormat::HourMinute: return FormatC("%s%lld:%02lld", sign, hours, minutes % 60);
    case TimeLabelFormat::HourMinuteSecond: return FormatC("%s%lld:%02lld:%02lld", sign, hours, minutes % 60, seconds);
    case TimeLabelFormat::MinuteSecond: return FormatC("%s%lld:%02lld", sign, minutes, seconds);
    case TimeLabelFormat::MinuteSecondMilli: return FormatC("%s%lld:%02lld.%03lld", sign, minutes, seconds, milli);
    case TimeLabelFormat::HourMinuteSecondMilli:
        return FormatC("%s%lld:%02lld:%02lld.%03lld", sign, hours, minutes % 60, seconds, milli);
    }
    // Reached only for a value outside the enum's five shapes.
    return std::string();
}

int TrackZoomLevel(double spanDays)
{
    // For a 6 s span, the sixth is 1 s. The first step below it is 500 ms at level 13, so level 12
    // (1 s) is returned. A span whose sixth exceeds 1 h returns 0, and one that no step falls
    // below returns the finest level.
    const double sixth = spanDays / 6;
    const auto& steps = TimeAxisSteps();
    for (int level = 0; level < kZoomLevelCount; ++level) {
        if (steps[static_cast<size_t>(level)] < sixth * (1.0 - kStepTolerance))
            return std::max(level - 1, 0);
    }
    return kZoomLevelCount - 1;
}

void ClampTimeWindow(double first, double last, double& lo, double& hi)
{
    // Moves only when the window runs past last and there is data before lo. For first 0, last 10,
    // lo 8, hi 12, the window is 2 over with 8 of room, so it becomes [6, 10]. With less room it
    // starts at first and stays past last at the same width.
    if (last < hi && first < lo) {
        const double over = hi - last;
        const double room = lo - first;
        if (over <= room) {
            lo -= over;
            hi = last;
        } else {
            lo = first;
            hi -= room;
        }
    }
    if (lo == hi)
        hi += kMinWindowDays;
}

void ZoomWindow(double x, double span, double previousLo, double first, double& lo, double& hi)
{
    // Centred on x, but never before 0 or first.
    const double half = span / 2;
    lo = half < x ? x - half : 0.0;
    lo = std::max(lo, first);
    // The closer the new start lies to previousLo, the more hi is pushed out. With span 6, x 10
    // and previousLo 7 (first at most 7), lo is 7, moved is 0 and hi is 16, a window one and a
    // half spans wide.
    const double moved = std::min(std::fabs(previousLo - lo), half);
    hi = x + half + (half - moved);
}
