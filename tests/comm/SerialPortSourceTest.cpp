/*
 * Checks the rules that turn tty and USB device descriptions into the list of serial ports to try,
 * then runs the udev-backed source on this machine. IsRealSerialPort filters one tty description,
 * IsUsbUnit decides whether a USB device is the unit, SelectSerialPorts applies both to what udev
 * described, and PortsToTry puts the user's own paths ahead of that list. The pure functions get
 * fixed tables, so their results hold on any machine. The live source can only be checked for the
 * shape of what it returns.
 */
#include "comm/SerialPortSource.h"
#include "comm/UdevSerialPortSource.h"

#include <gtest/gtest.h>

namespace {

TEST(SerialPortSource, KeepsOnlyPortsBehindWhichAUartAnswers)
{
    struct Case
    {
        TtyDescription tty;
        bool real;
    };
    // Per the table, a ttyS port passes only when its third field is true and its last field is
    // neither empty nor "0". USB and ACM ports pass with an empty last field. Entries whose second
    // field is false never pass.
    const Case cases[] = {
        {{"ttyS0", true, true, "4"}, true}, // a 16550A on the mainboard
        {{"ttyS3", true, true, "0"}, false}, // a legacy address with nothing behind it
        {{"ttyS4", true, false, "4"}, false}, // no driver took the device
        {{"ttyS5", true, true, ""}, false},     {{"ttyUSB0", true, true, ""}, true},
        {{"ttyACM0", true, true, ""}, true},    {{"tty1", false, false, ""}, false}, // a virtual terminal
        {{"console", false, false, ""}, false},
    };
    for (const Case& test : cases)
        EXPECT_EQ(IsRealSerialPort(test.tty), test.real) << test.tty.kernelName;
}

TEST(SerialPortSource, RecognisesTheUsbUnitByMakerOrIds)
{
    // With no ids set, only the maker's name counts. The second and last rows show it must match
    // exactly, case included, and that an empty description never matches.
    UsbUnitIdentity unit; // the maker's name, no ids
    UsbUnitIdentity withIds;
    // With ids set, a device matches by the name or by the vendor and product pair. Row one
    // matches with a different product id, and the third row matches on ids alone.
    withIds.vendorId = 0x0403;
    withIds.productId = 0x6015;
    struct Case
    {
        UsbDeviceDescription device;
        bool byMaker;
        bool byIds;
    };
    const Case cases[] = {
        {{"Quorvex Inc.", "USB Serial", 0x0403, 0x6001}, true, true},
        {{"FTDI", "Quorvex Kelsa", 0x0403, 0x6001}, true, true},
        {{"FTDI", "FT230X Basic UART", 0x0403, 0x6015}, false, true},
        {{"FTDI", "FT232R USB UART", 0x0403, 0x6001}, false, false},
        {{"quorvex", "", 0, 0}, false, false}, // the name is compared with case
        {{"", "", 0, 0}, false, false},
    };
    for (const Case& test : cases) {
        EXPECT_EQ(IsUsbUnit(test.device, unit), test.byMaker) << test.device.manufacturer << "/" << test.device.product;
        EXPECT_EQ(IsUsbUnit(test.device, withIds), test.byIds)
            << test.device.manufacturer << "/" << test.device.product;
    }
}

TEST(SerialPortSource, UdevListsDevicePathsOnly)
{
    // What udev describes, as the list is made from it on any machine.
    const std::vector<TtyDevice> described = {
        {"/dev/ttyUSB0", {"ttyUSB0", true, true, ""}, true},
        {"/dev/tty0", {"tty0", false, false, ""}, false},
        {"/dev/console", {"console", false, false, ""}, false},
        {"", {"ttyS9", true, true, "4"}, false}, // no node in /dev
        {"/dev/ttyS3", {"ttyS3", true, true, "0"}, false},
        {"/dev/ttyACM0", {"ttyACM0", true, true, ""}, false},
        {"/dev/ttyS0", {"ttyS0", true, true, "4"}, false},
    };
    // Entries without a /dev node, virtual terminals, the console and the "0" legacy address are
    // dropped. The one flagged entry becomes the unit. The expected list is ordered by path, not
    // in the order udev gave it.
    const std::vector<SerialPortInfo> listed = SelectSerialPorts(described);
    std::vector<std::string> paths;
    for (const SerialPortInfo& port : listed)
        paths.push_back(port.devicePath + (port.isUsbUnit ? " (unit)" : ""));
    EXPECT_EQ(paths, (std::vector<std::string>{"/dev/ttyACM0", "/dev/ttyS0", "/dev/ttyUSB0 (unit)"}));

    // The machine's own ports, when it has any.
    CUdevSerialPortSource source;
    // What this machine has varies, so only the form of each path is checked. With no ports the
    // loop does nothing.
    for (const SerialPortInfo& port : source.ListSerialPorts()) {
        EXPECT_EQ(port.devicePath.compare(0, 5, "/dev/"), 0) << port.devicePath;
        EXPECT_EQ(port.devicePath.find("/dev/tty0"), std::string::npos);
        EXPECT_NE(port.devicePath, "/dev/console");
    }
}

TEST(SerialPortSource, TheUsersDevicesComeFirstAndEachPortOnce)
{
    const std::vector<SerialPortInfo> system = {{"/dev/ttyS0", false}, {"/dev/ttyUSB0", true}, {"/dev/ttyUSB1", false}};
    struct Case
    {
        const char* what;
        std::vector<std::string> extra;
        std::vector<std::string> tried; // " (unit)" marks the USB unit
    };
    // The user's extras come first in their own order, and empty and repeated paths are dropped.
    // An extra that names a system port takes that entry's unit flag, and the port is not listed
    // again further on.
    const Case cases[] = {
        {"none", {}, {"/dev/ttyS0", "/dev/ttyUSB0 (unit)", "/dev/ttyUSB1"}},
        {"a Bluetooth port", {"/dev/rfcomm0"}, {"/dev/rfcomm0", "/dev/ttyS0", "/dev/ttyUSB0 (unit)", "/dev/ttyUSB1"}},
        {"a listed port moves ahead and stays the unit",
         {"/dev/pts/7", "/dev/ttyUSB0"},
         {"/dev/pts/7", "/dev/ttyUSB0 (unit)", "/dev/ttyS0", "/dev/ttyUSB1"}},
        {"twice, or empty",
         {"/dev/rfcomm0", "", "/dev/rfcomm0"},
         {"/dev/rfcomm0", "/dev/ttyS0", "/dev/ttyUSB0 (unit)", "/dev/ttyUSB1"}},
    };
    for (const Case& test : cases) {
        std::vector<std::string> tried;
        for (const SerialPortInfo& port : PortsToTry(test.extra, system))
            tried.push_back(port.devicePath + (port.isUsbUnit ? " (unit)" : ""));
        EXPECT_EQ(tried, test.tried) << test.what;
    }
    // Two empty inputs give an empty list, not an error.
    EXPECT_TRUE(PortsToTry({}, {}).empty());
}

} // namespace
