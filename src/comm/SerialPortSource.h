#pragma once
// Where the communications thread learns which serial ports the machine has and which of them
// belongs to the maker's USB unit. The system's list comes from udev
// (CUdevSerialPortSource); tests hand their own list, such as a pseudo-terminal's path.
#include <cstdint>
#include <string>
#include <vector>

struct SerialPortInfo
{
    std::string devicePath; // /dev/ttyUSB0, /dev/ttyS0, ...
    bool isUsbUnit = false; // the maker's USB unit, which answers more slowly
};

// How the maker's USB unit is recognised by its USB device: the manufacturer or product text
// begins with the maker's name, or it has the configured vendor and product ids. Both are
// settings; an id pair of 0:0 is not used.
struct UsbUnitIdentity
{
    std::string makerPrefix = "Quorvex";
    uint16_t vendorId = 0;
    uint16_t productId = 0;
};

// What a USB device says about itself.
struct UsbDeviceDescription
{
    std::string manufacturer;
    std::string product;
    uint16_t vendorId = 0;
    uint16_t productId = 0;
};

bool IsUsbUnit(const UsbDeviceDescription& device, const UsbUnitIdentity& unit);

// What decides whether a tty device is a serial port worth trying.
struct TtyDescription
{
    std::string kernelName; // ttyS0, ttyUSB0, tty1, ...
    bool hasParentDevice = false; // virtual terminals and consoles have none
    bool parentHasDriver = false;
    std::string uartType; // sysfs "type" of a ttyS port; "0" when no UART answers there
};

// ttyS ports exist for every legacy address whether a UART is there or not; only those with a
// driver and a known UART type are real.
bool IsRealSerialPort(const TtyDescription& tty);

// One tty device as the system describes it.
struct TtyDevice
{
    std::string devicePath; // the node in /dev; empty when the device has none
    TtyDescription tty;
    bool isUsbUnit = false;
};

// The serial ports worth trying among the system's tty devices, by device path.
std::vector<SerialPortInfo> SelectSerialPorts(const std::vector<TtyDevice>& devices);

// The ports one search pass tries: the device paths the user added (a Bluetooth serial port,
// an emulated tuner's pseudo-terminal), in their order, then the system's other ports. A path
// in both lists is tried once, where the user put it, and keeps what the system knows of it.
std::vector<SerialPortInfo> PortsToTry(const std::vector<std::string>& extraDevicePaths,
                                       const std::vector<SerialPortInfo>& systemPorts);

class ISerialPortSource
{
public:
    virtual ~ISerialPortSource() = default;
    // The ports in a stable order (by device path).
    virtual std::vector<SerialPortInfo> ListSerialPorts() = 0;
};
