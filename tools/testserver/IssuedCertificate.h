#pragma once

#include <memory>

#include <openssl/evp.h>
#include <openssl/x509.h>

namespace testserver {

struct X509Deleter {
    void operator()(X509* certificate) const { X509_free(certificate); }
};
struct KeyDeleter {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};

// A certificate with its private key, both owned.
struct IssuedCertificate {
    std::unique_ptr<X509, X509Deleter> certificate;
    std::unique_ptr<EVP_PKEY, KeyDeleter> key;
};

}  // namespace testserver
