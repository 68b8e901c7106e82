#include "data/AnalogInput.h"

uint32_t CAnalogInput::AddressOf(int32_t id)
{
    return (0x0FFFFFFEu - static_cast<uint32_t>(id)) | 0x40000000u;
}
