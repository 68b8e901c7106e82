// The enciphered container of log documents and vehicle files, read from a file under the
// program's storage keys: once under a log's name and once under a ".xml" name, which reads
// plain text unless the file begins with the container's signature; each both whole and a slice
// at a time, which must give the same text.
#include "FuzzSupport.h"
#include "util/SecureFile.h"

namespace {

void Load(const std::string& path)
{
    CSecureFile file;
    const bool loaded = file.LoadData(path);
    std::string sliced;
    const bool read = CSecureFile::ReadText(path, [&sliced](const char* data, size_t size, int64_t) {
        sliced.append(data, size);
        return true;
    });
    if (loaded != read || (loaded && sliced != std::string(file.GetData(), static_cast<size_t>(file.GetSize()))))
        std::abort();
    // The loaded bytes are a terminated text, as the document reader uses them.
    if (loaded && file.GetSize() > 0 && file.GetData()[file.GetSize()] != 0)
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
