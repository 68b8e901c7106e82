// Live-data packets as the tuner streams them, decoded by every engine-controller family: the
// input chooses the family, the bus and the parameters streamed, then brings packet after
// packet (type, time delta, length and as many data bytes as are left), which go into a log.
#include "comm/LiveDataPacket.h"
#include "data/LogData.h"
#include "data/ParamAddressFactory.h"
#include "live/LiveData.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

const char* const kBusNames[] = {"CAN", "SCI", "QBIC", "Class 2", "LD2", "J1850"};
const uint32_t kAddressTypes[] = {kPidAddressType, kDmrAddressType, kExtendedDmrAddressType, kAnalogAddressType};

// Reads the input front to back; past its end every byte is 0.
class InputBytes
{
public:
    InputBytes(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    uint8_t Next() { return m_at < m_size ? m_data[m_at++] : 0; }
    size_t Take(uint8_t* out, size_t wanted)
    {
        const size_t taken = std::min(wanted, m_size - m_at);
        std::memcpy(out, m_data + m_at, taken);
        m_at += taken;
        return taken;
    }
    bool AtEnd() const { return m_at >= m_size; }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_at = 0;
};

void AddParams(CLiveData& live, InputBytes& input)
{
    const int count = input.Next() % 48;
    for (int n = 0; n < count; ++n) {
        std::unique_ptr<CParamAddressBase> address =
            GetParamAddressFactory().Create(kAddressTypes[input.Next() % std::size(kAddressTypes)]);
        if (!address)
            continue;
        uint32_t value = 0;
        for (int byte = 0; byte < 4; ++byte)
            value = value << 8 | input.Next();
        address->SetAddress32(value);
        live.AddParam(address.get(), static_cast<uint8_t>(input.Next() % 5));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    InputBytes input(data, size);
    CLiveData live;
    CLogData log;
    try {
        live.SetVehicleType(1, 5, input.Next() % 23); // 22 is no family
        live.SetUseBus(kBusNames[input.Next() % std::size(kBusNames)]);
        AddParams(live, input);
        live.StartStreaming();
        while (!input.AtEnd()) {
            LiveDataPacket packet;
            packet.type = input.Next();
            packet.timeDelta[0] = input.Next();
            packet.timeDelta[1] = input.Next();
            packet.length = input.Next();
            input.Take(packet.data, std::min<size_t>(packet.length, kPacketDataSize));
            live.ProcessLiveDataStreamPacket(packet, input.Next() & 1, log);
        }
    } catch (const std::string&) {
        // An unknown family is refused with its formatted text, which callers catch.
    }
    return 0;
}
