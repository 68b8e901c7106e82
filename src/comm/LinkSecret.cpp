#include "comm/LinkSecret.h"

#include "util/KeyFile.h"

#include <algorithm>
#include <vector>

bool ReadLinkSecret(CKeyFile& file, LinkSecret& secret, std::string& error)
{
    std::vector<uint8_t> bytes;
    if (!file.GetBytes("link_secret", secret.size(), bytes)) {
        error = file.GetLastError();
        return false;
    }
    std::copy(bytes.begin(), bytes.end(), secret.begin());
    std::fill(bytes.begin(), bytes.end(), 0);
    return true;
}

bool LoadLinkSecret(const std::string& keyFilePath, LinkSecret& secret, std::string& error)
{
    CKeyFile file;
    if (!file.Load(keyFilePath)) {
        error = file.GetLastError();
        return false;
    }
    return ReadLinkSecret(file, secret, error);
}
