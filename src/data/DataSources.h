#pragma once
// What the parameter model asks of the vehicle's parameter definitions: the PID record
// manager implements these over the parameter database, and tests hand in fakes.
#include <cstdint>

class CPidConverter;
class CPidRecord;

// The converters of the current vehicle and the conversion rows of its records.
class IConverterSource
{
public:
    // Appends the record's conversion rows (CPidRecord::AddConverterLink), loading the
    // converters they name; called once per record, on its first conversion.
    virtual void LoadConverters(CPidRecord& record) = 0;
    // The converter of that id, or none (the source logs what is missing).
    virtual const CPidConverter* GetConverterByID(int32_t id) = 0;

protected:
    ~IConverterSource() = default;
};
