#pragma once
// Converters and conversion rows made in the test, in place of the parameter database.
#include "data/DataSources.h"
#include "data/DisplayUnits.h"
#include "data/PidConverter.h"
#include "data/PidRecord.h"

#include <map>
#include <string>
#include <vector>

class FakeConverterSource : public IConverterSource
{
public:
    // A converter that scales raw values: value × multiplier ÷ divisor + offset.
    CPidConverter& AddScaling(int32_t id, float multiplier, float divisor, float offset, const std::string& unit,
                              const std::string& quantityType = "UNM")
    {
        CPidConverter& converter = m_converters[id];
        converter.SetId(id);
        converter.SetScaling(offset, multiplier, divisor);
        converter.SetUnit(unit);
        converter.SetQuantityType(quantityType);
        converter.SetStateWindow(std::nullopt, std::nullopt);
        converter.SetValueWindow(std::nullopt, std::nullopt);
        return converter;
    }

    // A conversion row of the record with that id.
    void AddLink(int32_t recordId, int32_t converterId, int32_t mask = 0, int32_t shift = 0,
                 const std::string& description = std::string())
    {
        CParamToConvRecord link;
        link.SetId(static_cast<int32_t>(m_links[recordId].size()) + 1);
        link.SetConverterID(converterId);
        link.SetMask(mask);
        link.SetShift(shift);
        link.SetDescription(description);
        m_links[recordId].push_back(link);
    }

    void LoadConverters(CPidRecord& record) override
    {
        ++loads;
        for (const CParamToConvRecord& link : m_links[record.GetId()])
            record.AddConverterLink(link);
    }

    const CPidConverter* GetConverterByID(int32_t id) override
    {
        const auto found = m_converters.find(id);
        return found == m_converters.end() ? nullptr : &found->second;
    }

    int loads = 0;

private:
    std::map<int32_t, CPidConverter> m_converters;
    std::map<int32_t, std::vector<CParamToConvRecord>> m_links;
};

// A record of this source with the given id and parameter address.
inline CPidRecord MakeRecord(FakeConverterSource& source, int32_t id, uint32_t address,
                             const std::string& quantityType = "UNM")
{
    CPidRecord record;
    record.SetId(id);
    record.SetParamAddr(address);
    record.SetModuleName("PCM");
    record.SetReadType("PID");
    record.SetQuantityType(quantityType);
    record.SetSize(1);
    record.SetConverterSource(&source);
    return record;
}

// Sets the display-unit settings for one test and restores them afterwards.
class ScopedDisplayUnits
{
public:
    ScopedDisplayUnits(int units, int valueMode) : m_units(GetDisplayUnits()), m_valueMode(GetValueDisplayMode())
    {
        SetDisplayUnits(units);
        SetValueDisplayMode(valueMode);
    }
    ~ScopedDisplayUnits()
    {
        SetDisplayUnits(m_units);
        SetValueDisplayMode(m_valueMode);
    }

private:
    int m_units;
    int m_valueMode;
};
