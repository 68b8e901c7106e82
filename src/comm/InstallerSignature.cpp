#include "comm/InstallerSignature.h"

#include "util/RegularFile.h"

// Before cms.h, which declares its PEM reader only after it.
#include <openssl/pem.h>

#include <openssl/bio.h>
#include <openssl/cms.h>
#include <openssl/err.h>
#include <openssl/x509.h>
#include <openssl/x509_vfy.h>
#include <openssl/x509v3.h>

#include <memory>

namespace {

struct OpenSslDeleter
{
    void operator()(BIO* bio) const { BIO_free(bio); }
    void operator()(CMS_ContentInfo* cms) const { CMS_ContentInfo_free(cms); }
    void operator()(X509_STORE* store) const { X509_STORE_free(store); }
    void operator()(STACK_OF(X509_INFO) * items) const { sk_X509_INFO_pop_free(items, X509_INFO_free); }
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

// Only a certificate that names code signing among its extended key usages signs installers:
// one made for a TLS server or for mail does not, and neither does one without the extension,
// which would allow any use, or one that allows any use only through anyExtendedKeyUsage.
bool IsMadeForCodeSigning(X509* certificate)
{
    return (X509_get_extension_flags(certificate) & EXFLAG_XKUSAGE) != 0 &&
           (X509_get_extended_key_usage(certificate) & XKU_CODE_SIGN) != 0;
}

bool EverySignerIs(CMS_ContentInfo* cms, const std::string& expectedSigner, std::string& error)
{
    STACK_OF(X509)* signers = CMS_get0_signers(cms);
    const int count = signers ? sk_X509_num(signers) : 0;
    for (int i = 0; i < count; ++i) {
        X509* signer = sk_X509_value(signers, i);
        std::string name;
        if (!CommonName(signer, name) || name != expectedSigner) {
            error = "The installer is signed by \"" + name + "\", not by \"" + expectedSigner + "\".";
            sk_X509_free(signers);
            return false;
        }
        if (!IsMadeForCodeSigning(signer)) {
            error = "The certificate of \"" + name + "\" that signed the installer is not made for code signing.";
            sk_X509_free(signers);
            return false;
        }
    }
    sk_X509_free(signers);
    if (count == 0)
        error = "The installer's signature names no signer.";
    return count > 0;
}

// The certificates (and revocation lists) of the PEM file, read only when it is a regular file
// of at most kMaxCaFileBytes: a named pipe in its place would hold the check until something
// writes to it.
bool LoadAuthority(X509_STORE* store, const std::string& caFile, std::string& error)
{
    CRegularFile file(caFile);
    std::string text;
    if (!file.IsOpen() || !file.ReadAll(CInstallerSignature::kMaxCaFileBytes, text)) {
        error = "The certificate authority cannot be read: " + file.GetError();
        return false;
    }
    OpenSslPtr<BIO> pem(BIO_new_mem_buf(text.data(), static_cast<int>(text.size())));
    OpenSslPtr<STACK_OF(X509_INFO)> items(pem ? PEM_X509_INFO_read_bio(pem.get(), nullptr, nullptr, nullptr) : nullptr);
    int added = 0;
    for (int i = 0; items && i < sk_X509_INFO_num(items.get()); ++i) {
        const X509_INFO* item = sk_X509_INFO_value(items.get(), i);
        if (item->x509 && X509_STORE_add_cert(store, item->x509) == 1)
            ++added;
        if (item->crl)
            X509_STORE_add_crl(store, item->crl);
    }
    if (added == 0) {
        error = Reason("The certificate authority " + caFile + " cannot be read");
        return false;
    }
    ERR_clear_error();
    return true;
}

// The first failure of a certificate chain that the verifier met, with the certificate it met
// it at. CMS puts only "certificate verify error" on OpenSSL's queue, without the verifier's
// reason (an expired certificate, an unknown authority, ...), which is the one the user needs.
struct ChainFailure
{
    int error = X509_V_OK;
    std::string certificate;
};

// The index under which a store holds the ChainFailure of its verification.
int ChainFailureIndex()
{
    static const int index = X509_STORE_get_ex_new_index(0, nullptr, nullptr, nullptr, nullptr);
    return index;
}

// The verifier's callback: notes the first failure and leaves the verdict as it is.
int NoteChainFailure(int ok, X509_STORE_CTX* context)
{
    auto* failure =
        static_cast<ChainFailure*>(X509_STORE_get_ex_data(X509_STORE_CTX_get0_store(context), ChainFailureIndex()));
    if (ok || !failure || failure->error != X509_V_OK)
        return ok;
    failure->error = X509_STORE_CTX_get_error(context);
    X509* certificate = X509_STORE_CTX_get_current_cert(context);
    if (certificate && !CommonName(certificate, failure->certificate)) {
        char subject[256];
        X509_NAME_oneline(X509_get_subject_name(certificate), subject, sizeof subject);
        failure->certificate = subject;
    }
    return ok;
}

// Why the signature does not verify: the verifier's reason for a certificate, else OpenSSL's.
std::string VerifyFailure(const ChainFailure& failure)
{
    if (failure.error == X509_V_OK)
        return Reason("The installer's signature does not verify");
    ERR_clear_error();
    std::string reason =
        std::string("The installer's signature does not verify: ") + X509_verify_cert_error_string(failure.error);
    if (!failure.certificate.empty())
        reason += " (the certificate of \"" + failure.certificate + "\")";
    return reason + ".";
}

// Every read of the installer first asks whether the check was cancelled; a cancelled one
// fails the read, and with it the verification.
long StopWhenCancelled(BIO* bio, int operation, const char*, size_t, int, long, int result, size_t*)
{
    const auto* isCancelled = reinterpret_cast<const std::function<bool()>*>(BIO_get_callback_arg(bio));
    if (operation == BIO_CB_READ && isCancelled && *isCancelled && (*isCancelled)())
        return -1;
    return result;
}

} // namespace

bool CInstallerSignature::Verify(const std::string& filePath, const std::string& signature, const std::string& caFile,
                                 const std::string& expectedSigner, std::string& error,
                                 const std::function<bool()>& isCancelled)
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
    if (!store || !LoadAuthority(store.get(), caFile, error))
        return false;
    // The chain is checked here for any purpose (CMS asks for mail by default); the signer's
    // own certificate must be one for code signing, which EverySignerIs checks.
    X509_STORE_set_purpose(store.get(), X509_PURPOSE_ANY);
    ChainFailure chainFailure;
    if (X509_STORE_set_ex_data(store.get(), ChainFailureIndex(), &chainFailure) == 1)
        X509_STORE_set_verify_cb(store.get(), NoteChainFailure);
    CRegularFile installer(filePath);
    OpenSslPtr<BIO> content(installer.IsOpen() ? BIO_new_fd(installer.GetDescriptor(), BIO_NOCLOSE) : nullptr);
    if (!content) {
        error = installer.IsOpen() ? Reason("The installer cannot be read")
                                   : "The installer cannot be read: " + installer.GetError();
        return false;
    }
    BIO_set_callback_ex(content.get(), StopWhenCancelled);
    BIO_set_callback_arg(content.get(), reinterpret_cast<char*>(const_cast<std::function<bool()>*>(&isCancelled)));
    if (CMS_verify(cms.get(), nullptr, store.get(), content.get(), nullptr, CMS_BINARY) != 1) {
        error = isCancelled && isCancelled() ? "The check was cancelled." : VerifyFailure(chainFailure);
        return false;
    }
    return EverySignerIs(cms.get(), expectedSigner, error);
}
