// The program's key file, read from a file, with the storage entries and the link secret
// taken from it as the program takes them.
#include "FuzzSupport.h"
#include "comm/LinkSecret.h"
#include "util/KeyFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string path = Scratch().NewFile(".keys");
    WriteInput(path, data, size);
    CKeyFile file;
    if (!file.Load(path))
        return 0;
    CStorageKeys keys;
    std::string error;
    ReadStorageKeys(file, keys, error);
    LinkSecret secret{};
    ReadLinkSecret(file, secret, error);
    return 0;
}
