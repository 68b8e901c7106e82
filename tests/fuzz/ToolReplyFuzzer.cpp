// The tuner's reply to an XML request: the input is the reply text, which reaches the program
// in sound frames (made by the program's frame writer) and is checked by the command that
// waits for it, as every request of the program is.
#include "LinkFuzzSupport.h"
#include "comm/SlipComm.h"
#include "comm/ToolCommand.h"

namespace {

const int kSequence = 1;
const char* const kRequest = "<ravl_rpc seq='1'><ravl_rpc_query query='get_version'/></ravl_rpc>";

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const LinkSecret secret = ProgramLinkSecret();
    const std::vector<uint8_t> wire = FrameMessage(secret, data, size);
    CSlipComm link(secret, std::make_unique<CMemoryLineDriver>(wire.data(), wire.size()));
    if (link.Open() != 0)
        return 0;
    CToolCommand command(kRequest, kSequence);
    command.Receive(link);
    command.GetResultText();
    return 0;
}
