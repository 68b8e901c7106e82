#pragma once
// The user's settings of the link to the tuner, which the UI hands to the communications thread
// at each start (the core reads no settings store): the device paths to try first, how the
// maker's USB unit is recognised, the serial speed, and the key file that holds the link's
// secret.
#include "comm/SerialPortSource.h"

#include <string>
#include <vector>

class CSettingsStore;

struct CLinkSettings
{
    std::vector<std::string> extraDevicePaths;
    UsbUnitIdentity usbUnit;
    bool highSpeedSerial = true;
    std::string keyFilePath;

    // From the group "Settings": "Extra Serial Devices" (a list of device paths), "USB Unit
    // Maker" (the beginning of the unit's maker or product name), "USB Unit Id" (vendor and
    // product id as hexadecimal "VVVV:PPPP") and "Use High Speed Serial Connection" (1 for
    // 115200 baud). A missing or unreadable value keeps its default; the key file is the one in
    // the program's data folder.
    static CLinkSettings Load(CSettingsStore& store);
};

// "0403:6015" gives the two ids; false for anything else.
bool ParseUsbId(const std::string& text, uint16_t& vendorId, uint16_t& productId);
