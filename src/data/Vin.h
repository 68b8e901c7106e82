#pragma once
// A vehicle identification number and what the program decodes from it alone: the maker
// (world manufacturer identifier) and the model year.
#include <string>

class CVin
{
public:
    static const char* const kUnavailable; // "VIN Unavailable"

    CVin() { Reset(); }
    explicit CVin(const std::string& text) { SetText(text); }

    void Reset();
    // Takes a VIN longer than 10 characters; anything else leaves the VIN unavailable.
    void SetText(const std::string& text);

    const std::string& GetText() const { return m_vinText; }
    int GetMakeIndex() const { return m_makeIndex; }
    int GetYear() const { return m_vinYear; }
    bool IsValid() const { return m_vinValid; }
    // The model year as "%d", empty when unknown.
    std::string GetYearText() const;
    // The manufacturer index of the decoded make: 1 Ford, 2 GM, 3 Chrysler, 4 Dodge, else 0.
    int GetManufacturer() const;

    // The model year of a VIN: the tenth character's year code, read in the 2010-2039 cycle when
    // the seventh character is a letter. 0 when the code is not a year code.
    static int DecodeModelYear(const std::string& vin);
    // The index into the make names of the first world-manufacturer row matching the VIN, or -1.
    static int DecodeMakeIndex(const std::string& vin);
    // The make name of an index; empty outside the table.
    static std::string MakeName(int makeIndex);

private:
    std::string m_vinText;
    int m_makeIndex;
    int m_vinYear;
    bool m_vinValid;
};
