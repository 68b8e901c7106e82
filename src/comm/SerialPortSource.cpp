/*
 * Picks which tty devices count as serial ports and the order to try them in. IsUsbUnit matches a
 * device by maker prefix on its manufacturer or product, or else by its exact vendor and product
 * ids. SelectSerialPorts keeps the ttys that IsRealSerialPort passes, sorted by path. PortsToTry
 * puts the caller's paths first, then the remaining system ports, with each path appearing once.
 */
#include "comm/SerialPortSource.h"

#include <algorithm>

namespace {

bool BeginsWith(const std::string& text, const std::string& prefix)
{
    // An empty prefix never matches, so a unit without one is recognised by its ids alone.
    return !prefix.empty() && text.compare(0, prefix.size(), prefix) == 0;
}

} // namespace

bool IsUsbUnit(const UsbDeviceDescription& device, const UsbUnitIdentity& unit)
{
    if (BeginsWith(device.manufacturer, unit.makerPrefix) || BeginsWith(device.product, unit.makerPrefix))
        return true;
    // Ids that are both zero mean no id match; otherwise both ids must be equal.
    const bool idsSet = unit.vendorId != 0 || unit.productId != 0;
    return idsSet && device.vendorId == unit.vendorId && device.productId == unit.productId;
}

bool IsRealSerialPort(const TtyDescription& tty)
{
    if (!tty.hasParentDevice)
        return false;
    // A ttyS name needs a driver on its parent and a uart type that is neither empty nor "0"; any
    // other name only needs a parent.
    if (tty.kernelName.compare(0, 4, "ttyS") == 0)
        return tty.parentHasDriver && !tty.uartType.empty() && tty.uartType != "0";
    return true;
}

std::vector<SerialPortInfo> SelectSerialPorts(const std::vector<TtyDevice>& devices)
{
    std::vector<SerialPortInfo> ports;
    for (const TtyDevice& device : devices) {
        if (!device.devicePath.empty() && IsRealSerialPort(device.tty))
            ports.push_back(SerialPortInfo{device.devicePath, device.isUsbUnit});
    }
    std::sort(ports.begin(), ports.end(),
              [](const SerialPortInfo& a, const SerialPortInfo& b) { return a.devicePath < b.devicePath; });
    return ports;
}

std::vector<SerialPortInfo> PortsToTry(const std::vector<std::string>& extraDevicePaths,
                                       const std::vector<SerialPortInfo>& systemPorts)
{
    std::vector<SerialPortInfo> ports;
    const auto listed = [&ports](const std::string& path) {
        return std::any_of(ports.begin(), ports.end(),
                           [&path](const SerialPortInfo& port) { return port.devicePath == path; });
    };
    for (const std::string& path : extraDevicePaths) {
        if (path.empty() || listed(path))
            continue;
        const auto known = std::find_if(systemPorts.begin(), systemPorts.end(),
                                        [&path](const SerialPortInfo& port) { return port.devicePath == path; });
        // A caller's path that the system knows keeps its USB flag; an unknown one is taken as not
        // a USB unit.
        ports.push_back(known != systemPorts.end() ? *known : SerialPortInfo{path, false});
    }
    for (const SerialPortInfo& port : systemPorts) {
        if (!listed(port.devicePath))
            ports.push_back(port);
    }
    return ports;
}
