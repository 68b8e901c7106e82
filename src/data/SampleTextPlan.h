#pragma once
// How the samples of one PID record become the texts it shows (those of
// CParamDescriptor::GetValueText), worked out once for many samples: each conversion row's
// converter, the unit conversion of its numbers and its state texts are found when the plan
// is made, so a sample costs its rows' windows and scaling and, for a number, its digits.
// A plan keeps the record manager's converters and the display settings of the moment it was
// made; it serves one pass over samples (an export) during which neither changes, and the next
// pass makes its own. Packed records and records with a row whose converter is missing have
// no plan: they convert each sample themselves.
#include "data/ParamToConvRecord.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class CParamValue;
class CPidConverter;
class CPidRecord;
struct UnitConversion;

class CSampleTextPlan
{
public:
    // The plan of the record under the current display settings; none for a record that
    // converts otherwise.
    static std::optional<CSampleTextPlan> Make(CPidRecord& record);

    // Appends the text of the sample (raw bytes as recorded, not converted).
    void AppendText(const CParamValue& sample, std::string& text) const;

private:
    // One conversion row: a number in display units, or a text chosen by whether the row's
    // bits are 0.
    struct Row
    {
        CParamToConvRecord link;
        const CPidConverter* converter = nullptr;
        bool number = false;
        const UnitConversion* units = nullptr;
        std::string texts[2];
    };

    CSampleTextPlan() = default;
    static Row MakeRow(const CParamToConvRecord& link, const CPidConverter& converter);

    const CPidRecord* m_record = nullptr;
    std::vector<Row> m_rows;
    bool m_floatRecord = false;
};
