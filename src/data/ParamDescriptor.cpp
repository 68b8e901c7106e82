#include "data/ParamDescriptor.h"

#include "data/ColorPalette.h"
#include "data/LogSampleText.h"
#include "data/ParamAddressFactory.h"
#include "data/PauseBookkeeping.h"
#include "data/PidRecord.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <utility>

namespace {

int64_t Distance(int32_t a, int32_t b)
{
    return std::llabs(static_cast<int64_t>(a) - static_cast<int64_t>(b));
}

} // namespace

CParamDescriptor::CParamDescriptor(const CParamAddressBase* address, CPauseBookkeeping& pauses) : m_pauses(pauses)
{
    Init(address);
}

void CParamDescriptor::Init(const CParamAddressBase* address)
{
    SetAddress(address);
    m_color = GetDefaultColor();
    m_offColor = GetDefaultOffColor();
    m_minThresholdColor = GetDefaultMinThresholdColor();
    m_maxThresholdColor = GetDefaultMaxThresholdColor();
    m_currentIndex = 0;
    ResetTextCursor();
    ClearMinThreshold();
    ClearMaxThreshold();
    m_onOverride = false;
    m_offOverride = false;
}

void CParamDescriptor::RemoveAllSamples()
{
    m_samples.clear();
    ResetTextCursor();
}

CPidRecord* CParamDescriptor::GetPidRecord() const
{
    const CParamAddressBase* address = GetAddress();
    return address ? address->GetPidRecord() : nullptr;
}

std::string CParamDescriptor::Convert(CParamValue& sample) const
{
    CPidRecord* record = GetPidRecord();
    return record ? record->ConvertValue(sample) : std::string();
}

double CParamDescriptor::ValueOf(CParamValue sample) const
{
    Convert(sample);
    return sample.AsDouble();
}

// Without a definition nothing converts a sample: it shows the number recorded, as a log
// document holds it, in decimal. A sample without raw bytes holds no number.
std::string CParamDescriptor::TextOf(CParamValue sample) const
{
    if (!GetPidRecord())
        return sample.GetRawCount() > 0 ? DecimalOrRealDataText(sample) : std::string();
    const std::string packedText = Convert(sample);
    return packedText.empty() ? sample.ToString() : packedText;
}

std::string CParamDescriptor::GetValueText(int32_t index) const
{
    return TextOf(GetSample(index));
}

double CParamDescriptor::GetValue(int32_t index) const
{
    return IsIndex(index) ? ValueOf(GetSample(index)) : 0.0;
}

float CParamDescriptor::GetNormalizedValue(int32_t index) const
{
    if (!(GetMin() < GetMax()))
        return 0.0f;
    return static_cast<float>((GetValue(index) - GetMin()) / (static_cast<double>(GetMax()) - GetMin()));
}

CParamValue CParamDescriptor::GetSample(int32_t index) const
{
    return IsIndex(index) ? m_samples[static_cast<size_t>(index)].ToValue() : CParamValue();
}

std::optional<CParamValue> CParamDescriptor::GetFirstSample() const
{
    if (IsEmpty())
        return std::nullopt;
    return m_samples.front().ToValue();
}

std::optional<CParamValue> CParamDescriptor::GetLastSample() const
{
    if (IsEmpty())
        return std::nullopt;
    return m_samples.back().ToValue();
}

void CParamDescriptor::GetMinMax(double& minimum, double& maximum, int32_t start, int32_t end) const
{
    minimum = maximum = 0.0;
    start = std::max(start, 0);
    end = std::min(end, GetCount());
    for (int32_t i = start; i < end; ++i) {
        const double value = GetValue(i);
        if (i == start || value < minimum)
            minimum = value;
        if (i == start || value > maximum)
            maximum = value;
    }
}

// Indexes are signed 32-bit; a channel takes no more samples than they can count.
bool CParamDescriptor::HasRoom() const
{
    return m_samples.size() < static_cast<size_t>(std::numeric_limits<int32_t>::max());
}

void CParamDescriptor::AddSample(const CParamValue& sample)
{
    const uint32_t recordedTime = m_pauses.RecordedTime(sample.GetTime());
    if (!m_samples.empty() && m_samples.back().GetTime() == recordedTime)
        return;
    if (m_pauses.EndPause(sample.GetTime()))
        ComputeRange();
    if (!HasRoom())
        return;
    CParamValue recorded = sample;
    recorded.SetTime(recordedTime);
    m_samples.emplace_back(recorded);
    m_currentIndex = GetCount() - 1;
    ExtendRangeWith(recorded);
}

void CParamDescriptor::AppendSample(const CParamValue& sample)
{
    if (HasRoom())
        m_samples.emplace_back(sample);
}

void CParamDescriptor::AppendSamples(CStoredSamples&& samples)
{
    if (m_samples.empty() && samples.size() <= static_cast<size_t>(std::numeric_limits<int32_t>::max())) {
        m_samples = std::move(samples);
        return;
    }
    for (const CStoredSample& sample : samples) {
        if (!HasRoom())
            break;
        m_samples.push_back(sample);
    }
    samples.clear();
}

void CParamDescriptor::ComputeRangeOver(const std::vector<uint32_t>& distinctRaws, uint8_t rawCount)
{
    if (!GetPidRecord())
        return;
    ResetRange();
    bool any = false;
    float minimum = 0.0f, maximum = 0.0f;
    CParamValue sample;
    for (const uint32_t raw : distinctRaws) {
        sample.SetRawValue(raw, rawCount);
        const float value = static_cast<float>(ValueOf(sample));
        if (!std::isfinite(value))
            continue;
        minimum = any ? std::min(minimum, value) : value;
        maximum = any ? std::max(maximum, value) : value;
        any = true;
    }
    if (minimum != 0.0f || maximum != 0.0f)
        SetRange(minimum, maximum);
}

void CParamDescriptor::AddLiveSample(const CParamValue& sample)
{
    m_pauses.NoteLiveTime(sample.GetTime());
    m_pendingSample = sample;
    Convert(m_pendingSample);
    ExtendRangeWith(m_pendingSample);
    m_pendingSample.SetTime(m_pauses.GetPauseStartTime());
}

// Values that are not finite (a float sample may hold NaN) have no place in a range.
void CParamDescriptor::ExtendRangeWith(CParamValue sample)
{
    if (!GetPidRecord())
        return;
    const float value = static_cast<float>(ValueOf(sample));
    if (std::isfinite(value))
        ExtendRange(value);
}

void CParamDescriptor::ComputeRange()
{
    if (!GetPidRecord())
        return;
    ResetRange();
    bool any = false;
    float minimum = 0.0f, maximum = 0.0f;
    for (const CStoredSample& stored : m_samples) {
        const float value = static_cast<float>(ValueOf(stored.ToValue()));
        if (!std::isfinite(value))
            continue;
        minimum = any ? std::min(minimum, value) : value;
        maximum = any ? std::max(maximum, value) : value;
        any = true;
    }
    if (minimum != 0.0f || maximum != 0.0f)
        SetRange(minimum, maximum);
}

int32_t CParamDescriptor::FindSampleIndex(int32_t time, Neighbour neighbour) const
{
    const int32_t last = GetCount() - 1;
    if (last <= 0)
        return last;
    auto timeAt = [this](int32_t i) { return static_cast<int32_t>(m_samples[static_cast<size_t>(i)].GetTime()); };
    int32_t lo = 0, hi = last, mid = 0;
    while (lo < hi - 1) {
        mid = lo + (hi - lo) / 2;
        const int32_t midTime = timeAt(mid);
        if (midTime < time)
            lo = mid;
        else if (midTime > time)
            hi = mid;
        else
            break;
    }
    // The bisection stops next to the time; the nearest of the three neighbours wins, and a
    // tie goes to the later sample.
    const int32_t next = std::min(mid + 1, last);
    const int32_t prev = std::max(mid - 1, 0);
    const int64_t dp = Distance(time, timeAt(prev));
    const int64_t dm = Distance(time, timeAt(mid));
    const int64_t dn = Distance(time, timeAt(next));
    int32_t nearest;
    if (dp < dm)
        nearest = dp < dn ? prev : next;
    else
        nearest = dm < dn ? mid : next;
    switch (neighbour) {
    case Before: return std::max(nearest - 1, 0);
    case After: return std::min(nearest + 1, last);
    default: return nearest;
    }
}

uint32_t CParamDescriptor::TimeAtTextCursor() const
{
    if (!m_cursorTimeKnown) {
        m_cursorTime = m_samples[static_cast<size_t>(m_textCursor)].GetTime();
        m_cursorTimeKnown = true;
    }
    return m_cursorTime;
}

bool CParamDescriptor::GetCursorTime(uint32_t& time) const
{
    if (!IsIndex(m_textCursor))
        return false;
    time = std::min(time, TimeAtTextCursor());
    return true;
}

void CParamDescriptor::ResetTextCursor()
{
    m_textCursor = 0;
    m_textBeforeCursor.clear();
    m_cursorTimeKnown = false;
}

const std::string& CParamDescriptor::GetTextAtTime(uint32_t time)
{
    static const std::string kNoText;
    if (!IsIndex(m_textCursor))
        return kNoText;
    if (TimeAtTextCursor() != time)
        return m_textBeforeCursor;
    // Values repeat often; a sample with the raw bytes of the one before has its text.
    const size_t index = static_cast<size_t>(m_textCursor);
    if (index == 0 || !m_samples[index].HasSameRaw(m_samples[index - 1]))
        m_textBeforeCursor = GetValueText(m_textCursor);
    ++m_textCursor;
    m_cursorTimeKnown = false;
    return m_textBeforeCursor;
}

double CParamDescriptor::GetCurrentValue() const
{
    return ValueOf(m_pendingSample);
}

std::string CParamDescriptor::GetCurrentValueText() const
{
    return TextOf(m_pendingSample);
}

void CParamDescriptor::SetSampleSize(uint8_t count)
{
    for (CStoredSample& stored : m_samples)
        stored.SetRawCount(count);
}

COLORREF CParamDescriptor::GetDefaultColor() const
{
    return DefaultColorOf(GetAddress());
}

void CParamDescriptor::SetMinThreshold(float value)
{
    m_minThreshold = value;
    m_minThresholdValid = true;
}

void CParamDescriptor::ClearMinThreshold()
{
    m_minThreshold = 0.0f;
    m_minThresholdValid = false;
}

void CParamDescriptor::SetMaxThreshold(float value)
{
    m_maxThreshold = value;
    m_maxThresholdValid = true;
}

void CParamDescriptor::ClearMaxThreshold()
{
    m_maxThreshold = 0.0f;
    m_maxThresholdValid = false;
}

float CParamDescriptor::GetDisplayMin() const
{
    return m_minThresholdValid && m_minThreshold > GetMin() ? m_minThreshold : GetMin();
}

float CParamDescriptor::GetDisplayMax() const
{
    return m_maxThresholdValid && m_maxThreshold < GetMax() ? m_maxThreshold : GetMax();
}

std::string CParamDescriptor::GetName(bool useShortName) const
{
    const CParamAddressBase* address = GetAddress();
    if (address && !address->GetOwnName().empty())
        return address->GetOwnName();
    const CPidRecord* record = GetPidRecord();
    return record ? record->GetDisplayName(useShortName) : "unknown";
}

// A channel without a definition (one of a legacy log) is told by its address as a log
// document holds it: its read type and its number, "PID 12".
std::string CParamDescriptor::GetShortName() const
{
    const CPidRecord* record = GetPidRecord();
    if (record)
        return record->GetDisplayName(true);
    const CParamAddressBase* address = GetAddress();
    if (!address)
        return std::string();
    const std::string kind = GetParamAddressFactory().ReadTypeOf(address->GetType());
    return (kind.empty() ? std::string(address->GetElementName()) : kind) + " " + address->AddressAttributeText();
}

std::string CParamDescriptor::GetUnits() const
{
    CPidRecord* record = GetPidRecord();
    return record ? record->GetDisplayUnits() : std::string();
}

int32_t CParamDescriptor::GetValueType() const
{
    if (!IsEmpty()) {
        CParamValue first = m_samples.front().ToValue();
        Convert(first);
        if (first.GetType() != CParamValue::TypeRaw)
            return first.GetType();
    }
    CPidRecord* record = GetPidRecord();
    return record ? record->GetKind() : CParamValue::TypeRaw;
}
