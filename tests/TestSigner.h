#pragma once
// Certificate authorities and signers made afresh for a test with OpenSSL: a CA, certificates it
// issues under any common name (for code signing, or for the uses a test names; valid now, or
// expired, or not yet valid), and detached CMS signatures (DER) by them.
#include <openssl/bio.h>
#include <openssl/cms.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <fstream>
#include <memory>
#include <string>

class TestSigner
{
public:
    // When a certificate is valid: from yesterday to tomorrow (Now), from the day before
    // yesterday to yesterday (Expired), or from tomorrow to the day after (NotYet).
    enum class Validity { Now, Expired, NotYet };

    // A self-signed certificate authority of that name.
    explicit TestSigner(const std::string& caName, Validity validity = Validity::Now)
        : m_caKey(NewKey())
        , m_ca(NewCertificate(caName, m_caKey.get(), validity))
    {
        AddExtension(m_ca.get(), m_ca.get(), NID_basic_constraints, "critical,CA:TRUE");
        AddExtension(m_ca.get(), m_ca.get(), NID_key_usage, "critical,keyCertSign,cRLSign");
        X509_set_issuer_name(m_ca.get(), X509_get_subject_name(m_ca.get()));
        X509_sign(m_ca.get(), m_caKey.get(), EVP_sha256());
    }

    // The CA's certificate as a PEM file.
    void WriteCaFile(const std::string& path) const
    {
        std::unique_ptr<BIO, decltype(&BIO_free)> file(BIO_new_file(path.c_str(), "w"), &BIO_free);
        PEM_write_bio_X509(file.get(), m_ca.get());
    }

    // A detached signature of the content (DER) by a certificate of this CA whose subject CN is
    // the signer's name and whose extended key usage is the one given (as openssl's
    // configuration writes it, "serverAuth" for a TLS server's); none leaves the extension out.
    std::string Sign(const std::string& content, const std::string& signerName,
                     const char* extendedKeyUsage = "codeSigning", Validity validity = Validity::Now) const
    {
        const KeyPtr key = NewKey();
        const CertPtr certificate = NewCertificate(signerName, key.get(), validity);
        X509_set_issuer_name(certificate.get(), X509_get_subject_name(m_ca.get()));
        AddExtension(m_ca.get(), certificate.get(), NID_basic_constraints, "critical,CA:FALSE");
        AddExtension(m_ca.get(), certificate.get(), NID_key_usage, "critical,digitalSignature");
        if (extendedKeyUsage)
            AddExtension(m_ca.get(), certificate.get(), NID_ext_key_usage, extendedKeyUsage);
        X509_sign(certificate.get(), m_caKey.get(), EVP_sha256());

        std::unique_ptr<BIO, decltype(&BIO_free)> data(
            BIO_new_mem_buf(content.data(), static_cast<int>(content.size())), &BIO_free);
        std::unique_ptr<CMS_ContentInfo, decltype(&CMS_ContentInfo_free)> cms(
            CMS_sign(certificate.get(), key.get(), nullptr, data.get(), CMS_DETACHED | CMS_BINARY),
            &CMS_ContentInfo_free);
        std::unique_ptr<BIO, decltype(&BIO_free)> out(BIO_new(BIO_s_mem()), &BIO_free);
        if (!cms || i2d_CMS_bio(out.get(), cms.get()) != 1)
            return std::string();
        char* bytes = nullptr;
        const long length = BIO_get_mem_data(out.get(), &bytes);
        return std::string(bytes, static_cast<size_t>(length));
    }

private:
    using KeyPtr = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;
    using CertPtr = std::unique_ptr<X509, decltype(&X509_free)>;

    static KeyPtr NewKey() { return KeyPtr(EVP_EC_gen("P-256"), &EVP_PKEY_free); }

    static CertPtr NewCertificate(const std::string& commonName, EVP_PKEY* key, Validity validity)
    {
        const long day = 24 * 3600;
        const long from = validity == Validity::Expired ? -2 * day : validity == Validity::NotYet ? day : -day;
        CertPtr certificate(X509_new(), &X509_free);
        static long serial = 1;
        X509_set_version(certificate.get(), 2);
        ASN1_INTEGER_set(X509_get_serialNumber(certificate.get()), serial++);
        X509_gmtime_adj(X509_getm_notBefore(certificate.get()), from);
        X509_gmtime_adj(X509_getm_notAfter(certificate.get()), validity == Validity::Now ? day : from + day);
        X509_NAME* name = X509_get_subject_name(certificate.get());
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_UTF8,
                                   reinterpret_cast<const unsigned char*>(commonName.c_str()), -1, -1, 0);
        X509_set_pubkey(certificate.get(), key);
        return certificate;
    }

    static void AddExtension(X509* issuer, X509* subject, int nid, const char* value)
    {
        X509V3_CTX context;
        X509V3_set_ctx_nodb(&context);
        X509V3_set_ctx(&context, issuer, subject, nullptr, nullptr, 0);
        X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
        X509_add_ext(subject, extension, -1);
        X509_EXTENSION_free(extension);
    }

    KeyPtr m_caKey;
    CertPtr m_ca;
};
