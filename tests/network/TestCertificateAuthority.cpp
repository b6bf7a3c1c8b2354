/*
 * Makes a self-signed authority with OpenSSL and issues server certificates signed by its key. The
 * constructor and issueServerCertificate follow the same path: newCertificate fills the common
 * fields, the caller sets the issuer and extensions, signs, and writes PEM files. All files lie in
 * one temporary folder that the destructor removes, so the issued paths are good only while the
 * authority lives.
 */
#include "TestCertificateAuthority.h"

#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace {

// The context names issuer and subject because values such as "hash" and "keyid" are worked out
// from those certificates. X509_add_ext stores a copy, so the extension is freed here.
void addExtension(X509* certificate, X509* issuer, int nid, const char* value) {
    X509V3_CTX context;
    X509V3_set_ctx(&context, issuer, certificate, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
    X509_add_ext(certificate, extension, -1);
    X509_EXTENSION_free(extension);
}

// The result has no issuer, extensions or signature yet, and the caller must free it. Version 2
// means X.509 v3, as the field counts from zero. It is valid from an hour ago, which allows for
// small clock differences, until a day from now.
X509* newCertificate(EVP_PKEY* key, const std::string& commonName, long serial) {
    X509* certificate = X509_new();
    X509_set_version(certificate, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(certificate), serial);
    X509_gmtime_adj(X509_getm_notBefore(certificate), -3600);
    X509_gmtime_adj(X509_getm_notAfter(certificate), 24 * 3600);
    X509_set_pubkey(certificate, key);
    X509_NAME_add_entry_by_txt(X509_get_subject_name(certificate), "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>(commonName.c_str()), -1, -1, 0);
    return certificate;
}

void writeCertificate(const std::string& path, X509* certificate) {
    FILE* file = std::fopen(path.c_str(), "w");
    PEM_write_X509(file, certificate);
    std::fclose(file);
}

void writeKey(const std::string& path, EVP_PKEY* key) {
    FILE* file = std::fopen(path.c_str(), "w");
    PEM_write_PrivateKey(file, key, nullptr, nullptr, 0, nullptr, nullptr);
    std::fclose(file);
}

}  // namespace

TestCertificateAuthority::TestCertificateAuthority(const std::string& name) {
    std::string pattern = (std::filesystem::temp_directory_path() / "kit-tls-XXXXXX").string();
    folder_ = ::mkdtemp(pattern.data());
    certificatePath_ = folder_ + "/ca.pem";

    key_ = EVP_EC_gen("P-256");
    certificate_ = newCertificate(key_, name, serial_++);
    // Issuer and subject are the same name, as a self-signed root needs.
    X509_set_issuer_name(certificate_, X509_get_subject_name(certificate_));
    addExtension(certificate_, certificate_, NID_basic_constraints, "critical,CA:TRUE");
    addExtension(certificate_, certificate_, NID_key_usage, "critical,keyCertSign,cRLSign");
    // The "keyid" of each issued certificate is taken from this identifier, so the authority must
    // have it before it issues.
    addExtension(certificate_, certificate_, NID_subject_key_identifier, "hash");
    // Signed last, since the signature covers every field and extension set above.
    X509_sign(certificate_, key_, EVP_sha256());
    writeCertificate(certificatePath_, certificate_);
}

TestCertificateAuthority::~TestCertificateAuthority() {
    X509_free(certificate_);
    EVP_PKEY_free(key_);
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
}

TestCertificateAuthority::Issued TestCertificateAuthority::issueServerCertificate(const std::string& subjectAltName) {
    // The authority itself took serial 1, so the first server certificate gets 2 and the files
    // server2.pem and server2-key.pem; later ones cannot overwrite them.
    long serial = serial_++;
    EVP_PKEY* key = EVP_EC_gen("P-256");
    X509* certificate = newCertificate(key, "test server", serial);
    X509_set_issuer_name(certificate, X509_get_subject_name(certificate_));
    addExtension(certificate, certificate_, NID_basic_constraints, "critical,CA:FALSE");
    addExtension(certificate, certificate_, NID_key_usage, "critical,digitalSignature");
    addExtension(certificate, certificate_, NID_ext_key_usage, "serverAuth");
    addExtension(certificate, certificate_, NID_authority_key_identifier, "keyid");
    addExtension(certificate, certificate_, NID_subject_alt_name, subjectAltName.c_str());
    X509_sign(certificate, key_, EVP_sha256());

    Issued issued{folder_ + "/server" + std::to_string(serial) + ".pem",
                  folder_ + "/server" + std::to_string(serial) + "-key.pem"};
    writeCertificate(issued.certificatePath, certificate);
    writeKey(issued.keyPath, key);
    X509_free(certificate);
    EVP_PKEY_free(key);
    return issued;
}
