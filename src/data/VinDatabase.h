#pragma once
// What vehicle identification asks of the parameter database: its VIN table.
#include <string>

class IVinDatabase
{
public:
    virtual bool IsOpen() const = 0;
    // Year, make and model texts of the best matching VIN pattern; false when none matched.
    virtual bool DecodeVin(const std::string& vin, std::string& year, std::string& make, std::string& model) = 0;

protected:
    ~IVinDatabase() = default;
};
