#include "comm/UdevSerialPortSource.h"

#include "util/EventLog.h"

#include <cstdlib>
#include <memory>

#include <libudev.h>

namespace {

struct UdevDeleter
{
    void operator()(udev* context) const { udev_unref(context); }
    void operator()(udev_enumerate* enumeration) const { udev_enumerate_unref(enumeration); }
    void operator()(udev_device* device) const { udev_device_unref(device); }
};

std::string Text(const char* value)
{
    return value ? value : "";
}

uint16_t HexId(const char* value)
{
    if (!value)
        return 0;
    char* end = nullptr;
    const unsigned long id = std::strtoul(value, &end, 16);
    return end != value && id <= 0xFFFF ? static_cast<uint16_t>(id) : 0;
}

TtyDescription DescribeTty(udev_device* tty)
{
    TtyDescription description;
    description.kernelName = Text(udev_device_get_sysname(tty));
    udev_device* parent = udev_device_get_parent(tty); // owned by tty
    description.hasParentDevice = parent != nullptr;
    // The driver sits on the parent, or on its parent behind the serial core's port device.
    for (udev_device* device = parent; device && !description.parentHasDriver; device = udev_device_get_parent(device))
        description.parentHasDriver = udev_device_get_driver(device) != nullptr;
    description.uartType = Text(udev_device_get_sysattr_value(tty, "type"));
    return description;
}

bool IsUsbUnitPort(udev_device* tty, const UsbUnitIdentity& unit)
{
    udev_device* usb = udev_device_get_parent_with_subsystem_devtype(tty, "usb", "usb_device"); // owned by tty
    if (!usb)
        return false;
    UsbDeviceDescription device;
    device.manufacturer = Text(udev_device_get_sysattr_value(usb, "manufacturer"));
    device.product = Text(udev_device_get_sysattr_value(usb, "product"));
    device.vendorId = HexId(udev_device_get_sysattr_value(usb, "idVendor"));
    device.productId = HexId(udev_device_get_sysattr_value(usb, "idProduct"));
    return IsUsbUnit(device, unit);
}

} // namespace

CUdevSerialPortSource::CUdevSerialPortSource(UsbUnitIdentity usbUnit) : m_usbUnit(std::move(usbUnit)) {}

std::vector<SerialPortInfo> CUdevSerialPortSource::ListSerialPorts()
{
    std::vector<TtyDevice> devices;
    std::unique_ptr<udev, UdevDeleter> context(udev_new());
    if (!context) {
        g_EventLog.Error(VLOG_PLACE, "CUdevSerialPortSource::ListSerialPorts", "udev is not available.");
        return {};
    }
    std::unique_ptr<udev_enumerate, UdevDeleter> enumeration(udev_enumerate_new(context.get()));
    if (!enumeration || udev_enumerate_add_match_subsystem(enumeration.get(), "tty") < 0 ||
        udev_enumerate_scan_devices(enumeration.get()) < 0)
        return {};

    udev_list_entry* entry = nullptr;
    udev_list_entry_foreach(entry, udev_enumerate_get_list_entry(enumeration.get()))
    {
        std::unique_ptr<udev_device, UdevDeleter> tty(
            udev_device_new_from_syspath(context.get(), udev_list_entry_get_name(entry)));
        if (tty)
            devices.push_back(TtyDevice{Text(udev_device_get_devnode(tty.get())), DescribeTty(tty.get()),
                                        IsUsbUnitPort(tty.get(), m_usbUnit)});
    }
    return SelectSerialPorts(devices);
}
