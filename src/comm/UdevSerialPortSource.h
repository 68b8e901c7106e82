#pragma once
// The machine's serial ports as udev lists them in the tty subsystem, without virtual
// terminals and without ttyS ports behind which no UART answers.
#include "comm/SerialPortSource.h"

class CUdevSerialPortSource : public ISerialPortSource
{
public:
    explicit CUdevSerialPortSource(UsbUnitIdentity usbUnit = UsbUnitIdentity());

    // Empty when udev cannot be asked.
    std::vector<SerialPortInfo> ListSerialPorts() override;

private:
    UsbUnitIdentity m_usbUnit;
};
