#pragma once
// One recorded channel of a log: a parameter address with every sample recorded or loaded for
// it, the colours and thresholds views draw it with, and the texts of its on and off states.
// Samples keep only their time and raw bytes (CStoredSample); values and texts are converted
// through the channel's PID record whenever they are asked for. Used on the UI thread only.
#include "data/ColorRef.h"
#include "data/ParamInfo.h"
#include "data/ParamValue.h"
#include "data/StoredSample.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class CPauseBookkeeping;
class CPidRecord;

class CParamDescriptor : public CParamInfo
{
public:
    // The channel takes its own copy of the address and follows the pauses of its log.
    CParamDescriptor(const CParamAddressBase* address, CPauseBookkeeping& pauses);
    CParamDescriptor(const CParamDescriptor&) = delete;
    CParamDescriptor& operator=(const CParamDescriptor&) = delete;

    // A fresh channel for the address: default colours, no thresholds, no overrides.
    void Init(const CParamAddressBase* address);
    void RemoveAllSamples();

    // The converted text of sample i (of an empty sample when i is out of range); without a
    // record, the raw number in decimal (empty for a sample without raw bytes).
    std::string GetValueText(int32_t index) const;
    // The converted value of sample i; 0 when i is out of range.
    double GetValue(int32_t index) const;
    // Sample i's value within the range, 0 to 1; 0 without a range.
    float GetNormalizedValue(int32_t index) const;
    int32_t GetCount() const { return static_cast<int32_t>(m_samples.size()); }
    bool IsEmpty() const { return m_samples.empty(); }
    int32_t GetLastIndex() const { return IsEmpty() ? 0 : GetCount() - 1; }

    // Records a live sample: a repeated time is dropped, the log's pauses are cut out of the
    // time, and the range widens to the value.
    void AddSample(const CParamValue& sample);
    // Appends a sample as it is, for readers that compute the range once at the end.
    void AppendSample(const CParamValue& sample);
    // Appends samples a reader gathered before it knew the channel, as AppendSample would one
    // by one; a channel without samples takes them over without a copy.
    void AppendSamples(CStoredSamples&& samples);
    // A live value while nothing is recorded: shown through the current value, not stored.
    void AddLiveSample(const CParamValue& sample);

    // Sample i as recorded; an empty sample when i is out of range.
    CParamValue GetSample(int32_t index) const;
    // Sample i as stored, for walks over many samples; i must index a sample.
    const CStoredSample& GetStoredSample(int32_t index) const { return m_samples[static_cast<size_t>(index)]; }
    CParamValue GetCurrentSample() const { return GetSample(m_currentIndex); }
    // The time of sample i without the rest of it; 0 when i is out of range.
    uint32_t GetSampleTime(int32_t index) const
    {
        return IsIndex(index) ? m_samples[static_cast<size_t>(index)].GetTime() : 0;
    }
    std::optional<CParamValue> GetFirstSample() const;
    std::optional<CParamValue> GetLastSample() const;
    // Smallest and largest value of the samples start <= i < end; both 0 when there is none.
    void GetMinMax(double& minimum, double& maximum, int32_t start, int32_t end) const;
    // The range of every sample's value, rounded for display.
    void ComputeRange();
    // The range ComputeRange finds when every sample is an integer of rawCount bytes, from each
    // distinct raw value the samples hold: a reader that knows them spares a conversion per
    // sample.
    void ComputeRangeOver(const std::vector<uint32_t>& distinctRaws, uint8_t rawCount);

    // The index of the sample nearest the time, or the one before or after it.
    enum Neighbour { Nearest, Before, After };
    int32_t FindSampleIndex(int32_t time, Neighbour neighbour = Nearest) const;
    void SeekToTime(int32_t time) { m_currentIndex = FindSampleIndex(time); }
    int32_t GetCurrentIndex() const { return m_currentIndex; }

    // Walking the samples in time order, as the export does.
    void ResetTextCursor();
    // Lowers time to the time of the sample at the cursor when that is earlier; false when no
    // sample is left, since every time a sample may have is a time of its own.
    bool GetCursorTime(uint32_t& time) const;
    // The text valid at the time: that of the sample at the cursor when it has this time (and
    // the cursor moves on), else that of the sample before the cursor; empty outside the samples.
    const std::string& GetTextAtTime(uint32_t time);

    const CParamValue& GetPendingSample() const { return m_pendingSample; }
    double GetCurrentValue() const;
    std::string GetCurrentValueText() const;
    // Every stored sample counts that many raw bytes (at most five).
    void SetSampleSize(uint8_t count);

    COLORREF GetColor() const { return m_color; }
    void SetColor(COLORREF color) { m_color = color; }
    COLORREF GetMinThresholdColor() const { return m_minThresholdColor; }
    void SetMinThresholdColor(COLORREF color) { m_minThresholdColor = color; }
    COLORREF GetMaxThresholdColor() const { return m_maxThresholdColor; }
    void SetMaxThresholdColor(COLORREF color) { m_maxThresholdColor = color; }
    COLORREF GetOffColor() const { return m_offColor; }
    void SetOffColor(COLORREF color) { m_offColor = color; }
    COLORREF GetDefaultColor() const;
    COLORREF GetDefaultMinThresholdColor() const { return DarkenColor(m_color); }
    COLORREF GetDefaultMaxThresholdColor() const { return LightenColor(m_color); }
    COLORREF GetDefaultOffColor() const { return ComplementColor(m_color); }

    // Thresholds are in display units.
    bool IsMinThresholdValid() const { return m_minThresholdValid; }
    float GetMinThreshold() const { return m_minThreshold; }
    void SetMinThreshold(float value);
    void ClearMinThreshold();
    bool IsMaxThresholdValid() const { return m_maxThresholdValid; }
    float GetMaxThreshold() const { return m_maxThreshold; }
    void SetMaxThreshold(float value);
    void ClearMaxThreshold();
    // The range, narrowed by the thresholds that lie inside it.
    float GetDisplayMin() const;
    float GetDisplayMax() const;

    bool GetOnOverride() const { return m_onOverride; }
    void SetOnOverride(bool on) { m_onOverride = on; }
    const std::string& GetOnText() const { return m_onText; }
    void SetOnText(const std::string& text) { m_onText = text; }
    bool GetOffOverride() const { return m_offOverride; }
    void SetOffOverride(bool on) { m_offOverride = on; }
    const std::string& GetOffText() const { return m_offText; }
    void SetOffText(const std::string& text) { m_offText = text; }

    CPidRecord* GetPidRecord() const;
    // The address's own name, else the record's name, else "unknown".
    std::string GetName(bool useShortName) const;
    // The record's short name; without a record, the address's read type and number ("PID 12").
    std::string GetShortName() const;
    // The record's units in the chosen display units; empty without record.
    std::string GetUnits() const;
    // The type of the channel's values: that of its first sample, else the record's kind.
    int32_t GetValueType() const;

private:
    // Converts the sample in place through the record; the text of packed records.
    std::string Convert(CParamValue& sample) const;
    double ValueOf(CParamValue sample) const;
    std::string TextOf(CParamValue sample) const;
    void ExtendRangeWith(CParamValue sample);
    bool IsIndex(int32_t index) const { return index >= 0 && index < GetCount(); }
    uint32_t TimeAtTextCursor() const;
    bool HasRoom() const;

    CPauseBookkeeping& m_pauses;
    int32_t m_textCursor = 0;
    // The text of the sample before the text cursor, which the walk repeats until the next
    // sample's time and reuses for a next sample of the same raw value; valid once the cursor
    // has moved. Conversion depends on the raw value alone while a walk runs.
    std::string m_textBeforeCursor;
    // The time of the sample at the text cursor, once asked for: an export asks for it once
    // per row and channel.
    mutable bool m_cursorTimeKnown = false;
    mutable uint32_t m_cursorTime = 0;
    int32_t m_currentIndex = 0;
    COLORREF m_color = 0;
    COLORREF m_minThresholdColor = 0;
    COLORREF m_maxThresholdColor = 0;
    COLORREF m_offColor = 0;
    CStoredSamples m_samples;
    bool m_minThresholdValid = false;
    bool m_maxThresholdValid = false;
    float m_minThreshold = 0.0f;
    float m_maxThreshold = 0.0f;
    bool m_onOverride = false;
    bool m_offOverride = false;
    std::string m_onText;
    std::string m_offText;
    CParamValue m_pendingSample;
};
