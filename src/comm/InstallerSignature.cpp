#include "comm/InstallerSignature.h"

// Before cms.h, which declares its PEM reader only after it.
#include <openssl/pem.h>

#include <openssl/bio.h>
#include <openssl/cms.h>
#include <openssl/err.h>
#include <openssl/x509.h>
#include <openssl/x509_vfy.h>

#include <memory>

namespace {

struct OpenSslDeleter
{
    void operator()(BIO* bio) const { BIO_free(bio); }
    void operator()(CMS_ContentInfo* cms) const { CMS_ContentInfo_free(cms); }
    void operator()(X509_STORE* store) const { X509_STORE_free(store); }
};

template <typename T>
using OpenSslPtr = std::unique_ptr<T, OpenSslDeleter>;

// The reason OpenSSL gives, or the text when it gives none; its queue is left empty.
std::string Reason(const std::string& text)
{
    const unsigned long code = ERR_peek_last_error();
    std::string reason = text;
    if (code != 0) {
        char buffer[256];
        ERR_error_string_n(code, buffer, sizeof buffer);
        reason += ": ";
        reason += buffer;
    }
    ERR_clear_error();
    return reason;
}

OpenSslPtr<CMS_ContentInfo> ReadSignature(const std::string& signature)
{
    OpenSslPtr<BIO> der(BIO_new_mem_buf(signature.data(), static_cast<int>(signature.size())));
    OpenSslPtr<CMS_ContentInfo> cms(der ? d2i_CMS_bio(der.get(), nullptr) : nullptr);
    if (cms)
        return cms;
    ERR_clear_error();
    OpenSslPtr<BIO> pem(BIO_new_mem_buf(signature.data(), static_cast<int>(signature.size())));
    return OpenSslPtr<CMS_ContentInfo>(pem ? PEM_read_bio_CMS(pem.get(), nullptr, nullptr, nullptr) : nullptr);
}

// The subject's one common name, as UTF-8; false when it has none or several.
bool CommonName(X509* certificate, std::string& name)
{
    const X509_NAME* subject = X509_get_subject_name(certificate);
    const int index = X509_NAME_get_index_by_NID(subject, NID_commonName, -1);
    if (index < 0 || X509_NAME_get_index_by_NID(subject, NID_commonName, index) >= 0)
        return false;
    unsigned char* text = nullptr;
    const int length = ASN1_STRING_to_UTF8(&text, X509_NAME_ENTRY_get_data(X509_NAME_get_entry(subject, index)));
    if (length < 0)
        return false;
    name.assign(reinterpret_cast<const char*>(text), static_cast<size_t>(length));
    OPENSSL_free(text);
    return true;
}

bool EverySignerIs(CMS_ContentInfo* cms, const std::string& expectedSigner, std::string& error)
{
    STACK_OF(X509)* signers = CMS_get0_signers(cms);
    const int count = signers ? sk_X509_num(signers) : 0;
    for (int i = 0; i < count; ++i) {
        std::string name;
        if (!CommonName(sk_X509_value(signers, i), name) || name != expectedSigner) {
            error = "The installer is signed by \"" + name + "\", not by \"" + expectedSigner + "\".";
            sk_X509_free(signers);
            return false;
        }
    }
    sk_X509_free(signers);
    if (count == 0)
        error = "The installer's signature names no signer.";
    return count > 0;
}

} // namespace

bool CInstallerSignature::Verify(const std::string& filePath, const std::string& signature, const std::string& caFile,
                                 const std::string& expectedSigner, std::string& error)
{
    ERR_clear_error();
    if (expectedSigner.empty() || caFile.empty()) {
        error = "No expected signer or certificate authority is set.";
        return false;
    }
    if (signature.empty() || signature.size() > kMaxBytes) {
        error = "The installer's signature is missing or too long.";
        return false;
    }
    OpenSslPtr<CMS_ContentInfo> cms = ReadSignature(signature);
    if (!cms) {
        error = Reason("The installer's signature cannot be read");
        return false;
    }
    OpenSslPtr<X509_STORE> store(X509_STORE_new());
    if (!store || X509_STORE_load_file(store.get(), caFile.c_str()) != 1) {
        error = Reason("The certificate authority " + caFile + " cannot be read");
        return false;
    }
    // A certificate made for code signing is not one for mail, which CMS asks for by default.
    X509_STORE_set_purpose(store.get(), X509_PURPOSE_ANY);
    OpenSslPtr<BIO> content(BIO_new_file(filePath.c_str(), "rb"));
    if (!content) {
        error = Reason("The installer " + filePath + " cannot be read");
        return false;
    }
    if (CMS_verify(cms.get(), nullptr, store.get(), content.get(), nullptr, CMS_BINARY) != 1) {
        error = Reason("The installer's signature does not verify");
        return false;
    }
    return EverySignerIs(cms.get(), expectedSigner, error);
}
