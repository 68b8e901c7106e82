// The enciphered container of log documents and vehicle files, read from a file under the
// program's storage keys: once under a log's name and once under a ".xml" name, which reads
// plain text unless the file begins with the container's signature.
#include "FuzzSupport.h"
#include "util/SecureFile.h"

namespace {

void Load(const std::string& path)
{
    CSecureFile file;
    if (!file.LoadData(path) || file.GetSize() <= 0)
        return;
    // The loaded bytes are a terminated text, as the document reader uses them.
    if (file.GetData()[file.GetSize()] != 0)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool keysInstalled = (InstallProgramStorageKeys(), true);
    static const std::string logPath = Scratch().NewFile(".log");
    static const std::string xmlPath = Scratch().NewFile(".xml");
    (void)keysInstalled;
    WriteInput(logPath, data, size);
    Load(logPath);
    WriteInput(xmlPath, data, size);
    Load(xmlPath);
    return 0;
}
