#pragma once
// The check that a downloaded installer comes from the program's publisher: a detached CMS
// (PKCS#7) signature over the file's bytes, DER or PEM, that verifies against the configured
// certificate authority, made only by certificates whose subject CN is the expected signer and
// that were made for signing code (extended key usage codeSigning).
#include <functional>
#include <string>

class CInstallerSignature
{
public:
    // The largest signature read: a few certificates and the signed attributes.
    static constexpr size_t kMaxBytes = 64 * 1024;
    // The largest certificate authority file read: a few certificates in PEM.
    static constexpr size_t kMaxCaFileBytes = 1024 * 1024;

    // True when the signature holds for the file; error takes the reason otherwise. The check
    // stops, failing, as soon as isCancelled (when given) answers true while the file is read.
    static bool Verify(const std::string& filePath, const std::string& signature, const std::string& caFile,
                       const std::string& expectedSigner, std::string& error,
                       const std::function<bool()>& isCancelled = nullptr);
};
