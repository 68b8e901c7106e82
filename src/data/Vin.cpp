#include "data/Vin.h"

#include "util/TextHelpers.h"

#include <cctype>
#include <iterator>

const char* const CVin::kUnavailable = "VIN Unavailable";

namespace {

const char* const kMakeNames[] = {
    "Ford",
    "General Motors",
    "General Motors / Chevrolet",
    "General Motors / Pontiac",
    "General Motors / Buick",
    "General Motors / Cadillac",
    "General Motors / Saturn",
    "Ford / Lincoln",
    "Ford / Mercury",
    "Nissan USA",
    "Volkswagen USA",
    "Mazda USA",
    "Ford Canada",
    "Chevrolet Canada",
    "Pontiac Canada",
    "General Motors Canada",
    "Hyundai Canada",
    "Mercury Canada",
    "Ford Mexico",
    "General Motors Mexico",
    "Volkswagen Mexico",
    "Mercury",
    "Subaru-Isuzu Automotive",
    "BMW USA",
    "Lincoln",
    "Ford Australia",
    "General Motors Holden Australia",
    "Mitsubishi Australia",
    "Toyota Australia",
    "Volkswagen Brazil",
    "Isuzu",
    "Subaru",
    "Honda",
    "Mazda",
    "Nissan",
    "Suzuki",
    "Toyota",
    "Daewoo",
    "Hyundai",
    "Kia",
    "Jaguar",
    "Land Rover",
    "Lotus cars",
    "Audi",
    "Renault",
    "Peugeot",
    "Citroen",
    "BMW",
    "Mercedes-Benz",
    "Porche",
    "Volkswagen",
    "Saab",
    "Ferrari Dino",
    "Fiat",
    "Ferrari",
    "Chrysler",
    "Dodge",
};

struct WmiRow
{
    const char* key; // two characters match any third VIN character
    int makeIndex;
};

// Tried in this order: a two-character row can hide longer rows after it.
const WmiRow kWmiRows[] = {
    {"1F", 0},   {"1G", 1},   {"1G1", 2},  {"1G2", 3},  {"1G4", 4},  {"1G6", 5},  {"1G8", 6},  {"1GC", 2},  {"1GM", 3},
    {"1L", 7},   {"1L", 8},   {"1N", 9},   {"1VW", 10}, {"1YV", 11}, {"2Y", 12},  {"2Y1", 13}, {"2G1", 2},  {"2G2", 3},
    {"2G4", 4},  {"2G", 15},  {"2HM", 16}, {"2M", 17},  {"3F", 18},  {"3G", 19},  {"3G1", 2},  {"3G2", 3},  {"3G4", 4},
    {"3VW", 20}, {"4F", 11},  {"4M", 21},  {"4S", 22},  {"4US", 23}, {"5L", 24},  {"5Y2", 3},  {"6F", 25},  {"6G2", 3},
    {"6H", 26},  {"6MM", 27}, {"6T1", 28}, {"9BW", 29}, {"JA", 30},  {"JF", 31},  {"JH", 32},  {"JM", 33},  {"JN", 34},
    {"JS", 35},  {"JT", 36},  {"KL", 37},  {"KL1", 2},  {"KL2", 3},  {"KMH", 38}, {"KN", 39},  {"SAJ", 40}, {"SAL", 41},
    {"SCC", 42}, {"TRU", 43}, {"VF1", 44}, {"VF3", 45}, {"VF7", 46}, {"VAU", 43}, {"WBA", 47}, {"WBA", 47}, {"WDB", 48},
    {"WP0", 49}, {"WV2", 50}, {"WVW", 50}, {"YK1", 51}, {"YS1", 51}, {"ZDF", 52}, {"ZFA", 53}, {"ZFF", 54}, {"1C", 55},
    {"4C", 55},  {"1B", 56},  {"4B", 56},  {"1ZV", 0},  {"2C", 56},
};

// The year codes of the tenth VIN character, 1994 to 2023.
const struct
{
    char code;
    int year;
} kYearCodes[] = {
    {'R', 1994}, {'S', 1995}, {'T', 1996}, {'V', 1997}, {'W', 1998}, {'X', 1999}, {'Y', 2000}, {'1', 2001},
    {'2', 2002}, {'3', 2003}, {'4', 2004}, {'5', 2005}, {'6', 2006}, {'7', 2007}, {'8', 2008}, {'9', 2009},
    {'A', 2010}, {'B', 2011}, {'C', 2012}, {'D', 2013}, {'E', 2014}, {'F', 2015}, {'G', 2016}, {'H', 2017},
    {'J', 2018}, {'K', 2019}, {'L', 2020}, {'M', 2021}, {'N', 2022}, {'P', 2023},
};

} // namespace

void CVin::Reset()
{
    m_vinText = kUnavailable;
    m_makeIndex = -1;
    m_vinYear = 0;
    m_vinValid = false;
}

void CVin::SetText(const std::string& text)
{
    Reset();
    if (text.size() <= 10 || text == kUnavailable)
        return;
    m_makeIndex = DecodeMakeIndex(text);
    m_vinYear = DecodeModelYear(text);
    m_vinValid = m_vinYear != 0;
    m_vinText = text;
}

int CVin::DecodeMakeIndex(const std::string& vin)
{
    if (vin.size() < 3)
        return -1;
    for (const WmiRow& row : kWmiRows) {
        const std::string key = row.key;
        if (key.compare(0, 2, vin, 0, 2) == 0 && (key.size() == 2 || key[2] == vin[2]))
            return row.makeIndex;
    }
    return -1;
}

int CVin::DecodeModelYear(const std::string& vin)
{
    if (vin.size() < 10)
        return 0;
    for (const auto& row : kYearCodes) {
        if (row.code != vin[9])
            continue;
        // The year codes repeat every 30 years; since 2010 a letter in position 7 marks the
        // newer cycle, so 2024 and later reuse the codes of 1994 to 2009.
        const bool newerCycle = std::isalpha(static_cast<unsigned char>(vin[6])) != 0;
        return (row.year <= 2009 && newerCycle) ? row.year + 30 : row.year;
    }
    return 0;
}

std::string CVin::MakeName(int makeIndex)
{
    if (makeIndex < 0 || makeIndex >= static_cast<int>(std::size(kMakeNames)))
        return std::string();
    return kMakeNames[makeIndex];
}

std::string CVin::GetYearText() const
{
    return m_vinYear != 0 ? FormatC("%d", m_vinYear) : std::string();
}

int CVin::GetManufacturer() const
{
    switch (m_makeIndex) {
    case 0:
    case 7:
    case 8:
    case 12:
    case 18:
    case 21:
    case 24:
    case 25: return 1;
    case 1:
    case 2:
    case 3:
    case 13:
    case 14:
    case 15:
    case 19:
    case 26: return 2;
    case 55: return 3;
    case 56: return 4;
    default: return 0;
    }
}
