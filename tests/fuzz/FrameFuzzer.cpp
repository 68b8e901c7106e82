// The framed link as the program receives from the tuner: the input is what arrives on the
// line, and the link takes message after message (XML text, then a payload) until the line
// is drained.
#include "LinkFuzzSupport.h"
#include "comm/InStream.h"
#include "comm/SlipComm.h"

namespace {

// A download that keeps nothing but its byte count.
class CCountingInStream : public CInStream
{
public:
    int ConsumeData(const uint8_t*, size_t n) override
    {
        m_byteTotal += n;
        return 0;
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const LinkSecret secret = ProgramLinkSecret();
    auto driver = std::make_unique<CMemoryLineDriver>(data, size);
    const CMemoryLineDriver& line = *driver;
    CSlipComm link(secret, std::move(driver));
    if (link.Open() != 0)
        return 0;
    CCountingInStream payload;
    std::string text;
    // Every reception reads at least one byte of a line that is not drained.
    while (!line.IsDrained())
        link.ReceiveXml(text, &payload);
    return 0;
}
