/*
 * Builds X.509 certificates with OpenSSL: one self-signed CA, kept in authority_, and server
 * certificates signed with its key. setUp must succeed before issue or writeCertificate, which
 * otherwise return an error. Both kinds of certificate start from newCertificate, and the caller
 * then adds issuer, extensions and signature; the signature comes last because it covers all the
 * other fields. Results are stored only after the whole chain of steps has succeeded, so a failure
 * leaves authority_ and the caller's `issued` as they were.
 */
#include "testserver/CertificateAuthority.h"

#include <openssl/bn.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include <cstdio>

#include "testserver/TestServerError.h"

namespace testserver {

namespace {

using KeyPointer = std::unique_ptr<EVP_PKEY, KeyDeleter>;
using CertificatePointer = std::unique_ptr<X509, X509Deleter>;

// Null when OpenSSL cannot generate the key, so callers test the pointer before using it.
KeyPointer newKey() { return KeyPointer(EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256")); }

bool addExtension(X509* certificate, X509* issuer, int nid, const std::string& value) {
    X509V3_CTX context;
    // No configuration database is attached, so `value` must be complete in itself and cannot
    // refer to configuration sections.
    X509V3_set_ctx_nodb(&context);
    // Some values are computed from the certificates in this context: "hash" reads the subject's
    // public key, and "keyid:always" reads the issuer's key identifier.
    X509V3_set_ctx(&context, issuer, certificate, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value.c_str());
    if (!extension) return false;
    // X509_add_ext appends (-1) a copy, so the extension made above is freed here whether or not
    // adding it worked.
    const bool added = X509_add_ext(certificate, extension, -1) == 1;
    X509_EXTENSION_free(extension);
    return added;
}

// A certificate for `key` named `commonName`, valid from an hour ago for a week, with a random
// serial number; issuer name and extensions are added by the caller.
CertificatePointer newCertificate(EVP_PKEY* key, const std::string& commonName) {
    CertificatePointer certificate(X509_new());
    if (!certificate) return nullptr;
    BIGNUM* serial = BN_new();
    // 120 bits fill at most 15 bytes, within the 20 that X.509 allows for a serial number.
    const bool serialSet = serial && BN_rand(serial, 120, BN_RAND_TOP_ANY, BN_RAND_BOTTOM_ANY) == 1 &&
                           BN_to_ASN1_INTEGER(serial, X509_get_serialNumber(certificate.get())) != nullptr;
    // BN_free accepts null, so this also covers a failed BN_new.
    BN_free(serial);
    X509_NAME* name = X509_get_subject_name(certificate.get());
    // The version field counts from zero: 2 means X.509 v3, the version that allows extensions.
    // The times are offsets in seconds from now, and the start an hour back lets clients with a
    // slightly slow clock accept the certificate. The length -1 makes OpenSSL measure the common
    // name up to its terminator.
    const bool ok = serialSet && X509_set_version(certificate.get(), 2) == 1 &&
                    X509_gmtime_adj(X509_getm_notBefore(certificate.get()), -3600) != nullptr &&
                    X509_gmtime_adj(X509_getm_notAfter(certificate.get()), 7L * 24 * 3600) != nullptr &&
                    X509_set_pubkey(certificate.get(), key) == 1 &&
                    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_UTF8,
                                               reinterpret_cast<const unsigned char*>(commonName.c_str()), -1, -1,
                                               0) == 1;
    return ok ? std::move(certificate) : nullptr;
}

}  // namespace

kit::Ref<kit::Error> CertificateAuthority::setUp() {
    auto key = newKey();
    if (!key) return testServerError("Cannot make the CA key");
    auto certificate = newCertificate(key.get(), "Local Test Server CA");
    X509* ca = certificate.get();
    // Using the subject as issuer makes the certificate self-signed. pathlen:0 lets the CA sign
    // server certificates but no further CAs below it. The subject key identifier is needed later:
    // issue refers to it through "keyid:always".
    const bool ok = ca && X509_set_issuer_name(ca, X509_get_subject_name(ca)) == 1 &&
                    addExtension(ca, ca, NID_basic_constraints, "critical,CA:TRUE,pathlen:0") &&
                    addExtension(ca, ca, NID_key_usage, "critical,keyCertSign,cRLSign") &&
                    addExtension(ca, ca, NID_subject_key_identifier, "hash") &&
                    X509_sign(ca, key.get(), EVP_sha256()) > 0;
    if (!ok) return testServerError("Cannot make the CA certificate");
    authority_.certificate = std::move(certificate);
    authority_.key = std::move(key);
    return nullptr;
}

kit::Ref<kit::Error> CertificateAuthority::issue(const std::vector<std::string>& hostNames,
                                                 const std::vector<std::string>& ipAddresses,
                                                 IssuedCertificate& issued) const {
    if (!authority_.certificate) return testServerError("The CA is not set up");
    auto key = newKey();
    if (!key) return testServerError("Cannot make the server key");
    std::string alternativeNames;
    for (const auto& host : hostNames) alternativeNames += (alternativeNames.empty() ? "DNS:" : ",DNS:") + host;
    for (const auto& address : ipAddresses) alternativeNames += (alternativeNames.empty() ? "IP:" : ",IP:") + address;
    auto certificate = newCertificate(key.get(), hostNames.empty() ? "server" : hostNames.front());
    X509* server = certificate.get();
    X509* ca = authority_.certificate.get();
    // Extensions take the CA as issuer here, while the public key stays the server's own. Without
    // names and addresses the alternative name extension is left out and the chain goes on.
    const bool ok = server && X509_set_issuer_name(server, X509_get_subject_name(ca)) == 1 &&
                    addExtension(server, ca, NID_basic_constraints, "critical,CA:FALSE") &&
                    addExtension(server, ca, NID_key_usage, "critical,digitalSignature") &&
                    addExtension(server, ca, NID_ext_key_usage, "serverAuth") &&
                    (alternativeNames.empty() || addExtension(server, ca, NID_subject_alt_name, alternativeNames)) &&
                    addExtension(server, ca, NID_subject_key_identifier, "hash") &&
                    addExtension(server, ca, NID_authority_key_identifier, "keyid:always") &&
                    X509_sign(server, authority_.key.get(), EVP_sha256()) > 0;
    if (!ok) return testServerError("Cannot make the server certificate");
    issued.certificate = std::move(certificate);
    issued.key = std::move(key);
    return nullptr;
}

kit::Ref<kit::Error> CertificateAuthority::writeCertificate(const std::filesystem::path& path) const {
    if (!authority_.certificate) return testServerError("The CA is not set up");
    std::FILE* file = std::fopen(path.c_str(), "w");
    if (!file) return testServerError("Cannot write the CA file " + path.string());
    const bool written = PEM_write_X509(file, authority_.certificate.get()) == 1;
    // Closing flushes buffered output, so a write error such as a full disk may show up only here.
    // It is a separate step so that the file is closed after a failed write too.
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed) return testServerError("Cannot write the CA file " + path.string());
    return nullptr;
}

}  // namespace testserver
