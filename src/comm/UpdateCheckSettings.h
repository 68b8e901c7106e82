#pragma once
// What the update check is given at its start. The UI reads the user's settings (the core reads
// no settings store); the running version is the program's own version text.
#include "comm/HttpTransfer.h"

#include <cstdint>
#include <string>

struct UpdateCheckSettings
{
    // The update server, "host" or "host:port", asked over HTTP; none switches the check off.
    std::string host;
    // The subject CN that the installer's signer must have.
    std::string expectedSigner;
    // The certificate authority (a PEM file) that the signer's certificate must lead to.
    std::string caFile;
    // The largest installer downloaded.
    uint64_t downloadLimit = 256ull * 1024 * 1024;
    // "Velmora Version 3.4.4.28".
    std::string runningVersion;
    HttpTimeouts timeouts;
};
