#pragma once
// The readings of one parameter that a chart or gauge reports for its list row.
#include <cstdint>

class CParamAddressBase;

struct CParamRowUpdate
{
    enum Columns : int32_t { ValueOnly = 0, RangeOnly = 1, AllColumns = 2 };

    // The key by which the list finds the row.
    const CParamAddressBase* address = nullptr;
    int32_t columns = AllColumns;
    float value = 0.0f;
    float minimum = 0.0f;
    float maximum = 0.0f;
    // With seek, the list also moves the playback position to time.
    bool seek = false;
    int32_t time = 0;
};
