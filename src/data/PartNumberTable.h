#pragma once
// The tuner models the program knows, by part number: which engine controller each firmware
// talks to, over which transport bus, for which manufacturer.
#include <string>

struct PartNumberRow
{
    const char* key; // a four-digit part number or a named key such as "R4100"
    int ecuType;
    int subType;
    int bus; // transport bus: 1 serves CAN and SCI vehicles, 5 serves all
    int manufacturer; // 1 Ford, 2 GM, 3 Chrysler, 4 Dodge
};

// The first row whose key equals the text (with case), or none.
const PartNumberRow* FindPartNumber(const std::string& key);
