// The update server's answer to the update query: the input is the answer's body, which
// arrives in pieces of any size (the first byte chooses them); the offer it names is read, its
// version compared and its address judged as the update check does.
#include "comm/HttpTransfer.h"
#include "comm/UpdateReply.h"
#include "comm/VersionNumber.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const size_t piece = data[0] + 1u;
    const char* body = reinterpret_cast<const char*>(data + 1);
    const size_t length = size - 1;
    CUpdateReply reply;
    for (size_t offset = 0; offset < length; offset += piece) {
        const size_t n = piece < length - offset ? piece : length - offset;
        if (reply.Append(body + offset, n) < n)
            break;
    }
    if (reply.GetByteCount() > CUpdateReply::kMaxBytes || reply.GetText().size() > CUpdateReply::kMaxBytes)
        std::abort();
    CUpdateReply::Offer offer;
    if (reply.FindInstaller("Velmora", offer)) {
        // The version is a piece of the installer's address.
        if (offer.installerUrl.find(offer.versionText) == std::string::npos)
            std::abort();
        // Both judgements of the check run on whatever the answer named.
        [[maybe_unused]] const bool newer =
            CVersionNumber(offer.versionText) > CVersionNumber("Velmora Version 3.4.4.28");
        [[maybe_unused]] const bool fetched = CHttpTransfer::IsWebUrl(offer.installerUrl);
    }
    return 0;
}
