#include "data/ParamInfo.h"

#include <cmath>

namespace {

// Factors that spread a single value into a range, as single-precision constants.
const float kGrow = 1.2f;
const float kShrink = 0.6f;
// Scale steps beyond this count mean the limits are too far apart for a scale.
const float kMostSteps = 1.0e9f;

float Spread(float value, float factor)
{
    return static_cast<float>(static_cast<double>(value) * static_cast<double>(factor));
}

// The power of ten e with 10^(e-1) < span <= 10^e, or 10^(e-1) <= span < 10^e for spans up to 1.
int DecadeOf(float span)
{
    int exponent = 0;
    float power = 1.0f;
    if (span > 1.0f) {
        while (span > power) {
            power *= 10.0f;
            ++exponent;
        }
        return exponent;
    }
    while (span < power) {
        power /= 10.0f;
        --exponent;
    }
    return exponent + 1;
}

float PowerOfTen(int exponent)
{
    float power = 1.0f;
    for (int i = 0; i < std::abs(exponent); ++i)
        power *= 10.0f;
    return exponent < 0 ? 1.0f / power : power;
}

// Scales span 3, 6, 9 or 12 steps.
int32_t ScaleSteps(int32_t steps)
{
    if (steps % 3 == 0)
        return steps;
    if (steps < 3)
        return 3;
    if (steps < 6)
        return 6;
    return steps < 9 ? 9 : 12;
}

struct Scale
{
    float minimum;
    float maximum;
};

// The range a to b widened to 3, 6, 9 or 12 steps of a power of ten, in single precision.
Scale RoundedScale(float a, float b)
{
    if (a > b)
        b = a;
    if (a == b) {
        if (b == 0.0f)
            return {-2.0f, 1.0f};
        if (b == 1.0f)
            return {0.0f, 1.5f};
        const bool negative = a < 0.0f;
        a = Spread(a, negative ? kGrow : kShrink);
        b = Spread(b, negative ? kShrink : kGrow);
    }
    // Values such as NaN or infinity have no scale; they must never reach an integer.
    if (!std::isfinite(a) || !std::isfinite(b))
        return {-2.0f, 1.0f};
    const float step = PowerOfTen(DecadeOf(b - a) - 1);
    const float low = std::floor(a / step);
    const float high = std::ceil(b / step);
    if (!(std::fabs(low) < kMostSteps && std::fabs(high) < kMostSteps))
        return {a, b};
    const int32_t first = static_cast<int32_t>(low);
    const int32_t last = first + ScaleSteps(static_cast<int32_t>(high) - first);
    return {static_cast<float>(first) * step, static_cast<float>(last) * step};
}

} // namespace

CParamInfo::CParamInfo(const CParamAddressBase* address) : m_address(CloneAddress(address)) {}

CParamInfo::CParamInfo(const CParamInfo& other)
    : m_rangeMin(other.m_rangeMin)
    , m_rangeMax(other.m_rangeMax)
    , m_autoMin(other.m_autoMin)
    , m_autoMax(other.m_autoMax)
    , m_address(CloneAddress(other.m_address.get()))
    , m_shownIndex(other.m_shownIndex)
{
}

CParamInfo& CParamInfo::operator=(const CParamInfo& other)
{
    if (this != &other) {
        m_rangeMin = other.m_rangeMin;
        m_rangeMax = other.m_rangeMax;
        m_autoMin = other.m_autoMin;
        m_autoMax = other.m_autoMax;
        m_address = CloneAddress(other.m_address.get());
        m_shownIndex = other.m_shownIndex;
    }
    return *this;
}

void CParamInfo::SetAddress(const CParamAddressBase* address)
{
    if (address == m_address.get())
        return;
    m_address = CloneAddress(address);
    ResetRange();
}

void CParamInfo::ResetRange()
{
    m_rangeMin = m_rangeMax = m_autoMin = m_autoMax = 0.0f;
}

void CParamInfo::SetRange(float minimum, float maximum)
{
    m_rangeMin = minimum;
    m_rangeMax = maximum;
    AutoRange();
}

bool CParamInfo::ExtendRange(float value)
{
    if (!HasRange()) {
        SetRange(value, value);
        return true;
    }
    return ExtendRange(value, value);
}

bool CParamInfo::ExtendRange(float low, float high)
{
    if (!HasRange()) {
        SetRange(low, high);
        return true;
    }
    bool changed = false;
    if (low < m_rangeMin) {
        m_rangeMin = low;
        changed = true;
    }
    if (high > m_rangeMax) {
        m_rangeMax = high;
        changed = true;
    }
    if (changed)
        AutoRange();
    return changed;
}

void CParamInfo::AutoRange()
{
    const Scale scale = RoundedScale(m_rangeMin, m_rangeMax);
    m_autoMin = scale.minimum;
    m_autoMax = scale.maximum;
}
