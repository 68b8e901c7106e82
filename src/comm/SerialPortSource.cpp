#include "comm/SerialPortSource.h"

namespace {

bool BeginsWith(const std::string& text, const std::string& prefix)
{
    return !prefix.empty() && text.compare(0, prefix.size(), prefix) == 0;
}

} // namespace

bool IsUsbUnit(const UsbDeviceDescription& device, const UsbUnitIdentity& unit)
{
    if (BeginsWith(device.manufacturer, unit.makerPrefix) || BeginsWith(device.product, unit.makerPrefix))
        return true;
    const bool idsSet = unit.vendorId != 0 || unit.productId != 0;
    return idsSet && device.vendorId == unit.vendorId && device.productId == unit.productId;
}

bool IsRealSerialPort(const TtyDescription& tty)
{
    if (!tty.hasParentDevice)
        return false;
    if (tty.kernelName.compare(0, 4, "ttyS") == 0)
        return tty.parentHasDriver && !tty.uartType.empty() && tty.uartType != "0";
    return true;
}
