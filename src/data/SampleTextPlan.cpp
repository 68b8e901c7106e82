#include "data/SampleTextPlan.h"

#include "data/BitField.h"
#include "data/DisplayUnits.h"
#include "data/ParamValue.h"
#include "data/PidRecord.h"
#include "util/TextHelpers.h"

std::optional<CSampleTextPlan> CSampleTextPlan::Make(CPidRecord& record)
{
    if (record.IsPacked())
        return std::nullopt;
    record.LoadConverters();
    CSampleTextPlan plan;
    plan.m_record = &record;
    plan.m_floatRecord = record.IsFloatRecord();
    for (const CParamToConvRecord& link : record.GetConverterLinks()) {
        const CPidConverter* converter = record.GetConverterOf(link);
        if (!converter)
            return std::nullopt;
        plan.m_rows.push_back(MakeRow(link, *converter));
    }
    return plan;
}

// The row's texts are those its converter gives a zero and a non-zero value; a converter that
// gives a number for one gives a number for every value.
CSampleTextPlan::Row CSampleTextPlan::MakeRow(const CParamToConvRecord& link, const CPidConverter& converter)
{
    Row row;
    row.link = link;
    row.converter = &converter;
    CParamValue zero, nonZero;
    converter.ConvertAccepted(zero, 0, 0.0f, link.IsBitRow(), false, link.GetDescription());
    converter.ConvertAccepted(nonZero, 1, 0.0f, link.IsBitRow(), false, link.GetDescription());
    row.number = zero.GetType() == CParamValue::TypeFloat;
    if (row.number) {
        row.units = FindUnitConversion(converter.GetUnit());
    } else {
        row.texts[0] = zero.ToString();
        row.texts[1] = nonZero.ToString();
    }
    return row;
}

// The steps of CPidRecord::ConvertValue and CParamValue::ToString for a record that is not
// packed: the first row whose windows accept the value gives the text; without one, the raw
// value shows as a number.
void CSampleTextPlan::AppendText(const CParamValue& sample, std::string& text) const
{
    const int64_t raw = m_record->RawValueOf(sample);
    for (const Row& row : m_rows) {
        const int64_t bits = row.link.SelectBits(raw);
        const std::optional<float> value = row.converter->ScaleAccepted(bits, m_floatRecord);
        if (!value)
            continue;
        if (row.number)
            AppendSignificant(text, ApplyUnitConversion(row.units, *value));
        else
            text += row.texts[bits != 0 ? 1 : 0];
        return;
    }
    AppendSignificant(text, sample.IsRawFloat() ? LowWordAsFloat(raw) : static_cast<float>(raw));
}
