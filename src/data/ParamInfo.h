#pragma once
// What every view that shows a parameter keeps of it: an owned copy of its address, the value
// range as set, and that range widened to a scale of 3, 6, 9 or 12 steps of a power of ten.
#include "data/ParamAddressBase.h"

#include <cstdint>
#include <memory>

class CParamInfo
{
public:
    explicit CParamInfo(const CParamAddressBase* address = nullptr);
    CParamInfo(const CParamInfo& other);
    CParamInfo& operator=(const CParamInfo& other);
    virtual ~CParamInfo() = default;

    // Holds a copy of the address (none for none) and forgets the range.
    void SetAddress(const CParamAddressBase* address);
    const CParamAddressBase* GetAddress() const { return m_address.get(); }
    // The address's definition after the record manager loaded its records anew.
    void BindPidRecord(CPidRecord* record)
    {
        if (m_address)
            m_address->SetPidRecord(record);
    }

    void ResetRange();
    void SetRange(float minimum, float maximum);
    // Widens the range to the value; a range of 0 to 0 counts as empty. True when it changed.
    bool ExtendRange(float value);
    bool ExtendRange(float low, float high);
    float GetMin() const { return m_rangeMin; }
    float GetMax() const { return m_rangeMax; }
    bool HasRange() const { return m_rangeMin != 0.0f || m_rangeMax != 0.0f; }
    // The rounded scale; -2 to 1 while there is no range.
    float GetAutoMin() const { return HasRange() ? m_autoMin : -2.0f; }
    float GetAutoMax() const { return HasRange() ? m_autoMax : 1.0f; }
    void AutoRange();

    // The newest sample the holding view has drawn or taken into its range.
    int32_t GetShownIndex() const { return m_shownIndex; }
    void SetShownIndex(int32_t index) { m_shownIndex = index; }

private:
    float m_rangeMin = 0.0f;
    float m_rangeMax = 0.0f;
    float m_autoMin = 0.0f;
    float m_autoMax = 0.0f;
    std::unique_ptr<CParamAddressBase> m_address;
    int32_t m_shownIndex = 0;
};
