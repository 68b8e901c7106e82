#pragma once
// The 24-byte secret that every frame's key of the tuner link ends with. It is shared with the
// tuner's firmware and never sent; the program reads it from the entry "link_secret" of the
// key file in its data folder. It is never logged.
#include "comm/RslipContext.h"

#include <array>
#include <string>

class CKeyFile;

using LinkSecret = std::array<uint8_t, RSLIP_SECRET_SIZE>;

// The entry of a loaded key file. False, with a text that names the file and the entry (never
// a value), when it is missing or has the wrong length.
bool ReadLinkSecret(CKeyFile& file, LinkSecret& secret, std::string& error);
// Loads the key file and reads the entry from it.
bool LoadLinkSecret(const std::string& keyFilePath, LinkSecret& secret, std::string& error);
