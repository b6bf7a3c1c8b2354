#include "qt/web/CertificateTrust.h"

#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509_vfy.h>
#include <openssl/x509v3.h>

#include <memory>

#include "network/TrustSettings.h"

namespace kit::qtweb {

namespace {

using StorePtr = std::unique_ptr<X509_STORE, decltype(&X509_STORE_free)>;
using ContextPtr = std::unique_ptr<X509_STORE_CTX, decltype(&X509_STORE_CTX_free)>;
using CertificatePtr = std::unique_ptr<X509, decltype(&X509_free)>;
using StackPtr = std::unique_ptr<STACK_OF(X509), void (*)(STACK_OF(X509)*)>;

CertificatePtr fromDer(const QByteArray& der) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(der.constData());
    return CertificatePtr(d2i_X509(nullptr, &bytes, der.size()), &X509_free);
}

// The added authorities with the system's, as one store; none while nothing was added.
StorePtr trustedStore() {
    StorePtr store(nullptr, &X509_STORE_free);
    const auto pem = TrustSettings::trustedCertificatesPEM();
    if (!pem) return store;
    std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new_mem_buf(pem->data(), static_cast<int>(pem->size())),
                                                 &BIO_free);
    store.reset(X509_STORE_new());
    if (!bio || !store) return StorePtr(nullptr, &X509_STORE_free);
    while (X509* certificate = PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr)) {
        X509_STORE_add_cert(store.get(), certificate);
        X509_free(certificate);
    }
    return store;
}

bool namesHost(X509* leaf, const std::string& host) {
    if (host.empty()) return false;
    // An address is matched against the IP names, anything else against the DNS names.
    if (X509_check_ip_asc(leaf, host.c_str(), 0) == 1) return true;
    return X509_check_host(leaf, host.data(), host.size(), X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS, nullptr) == 1;
}

}  // namespace

bool CertificateTrust::trusts(const QList<QSslCertificate>& chain, const std::string& host) {
    if (chain.isEmpty()) return false;
    auto store = trustedStore();
    if (!store) return false;
    auto leaf = fromDer(chain.first().toDer());
    if (!leaf) return false;
    StackPtr intermediates(sk_X509_new_null(), [](STACK_OF(X509)* stack) { sk_X509_pop_free(stack, X509_free); });
    for (qsizetype i = 1; i < chain.size(); ++i) {
        if (auto certificate = fromDer(chain[i].toDer())) sk_X509_push(intermediates.get(), certificate.release());
    }
    ContextPtr context(X509_STORE_CTX_new(), &X509_STORE_CTX_free);
    if (!context || X509_STORE_CTX_init(context.get(), store.get(), leaf.get(), intermediates.get()) != 1) return false;
    X509_VERIFY_PARAM_set_purpose(X509_STORE_CTX_get0_param(context.get()), X509_PURPOSE_SSL_SERVER);
    return X509_verify_cert(context.get()) == 1 && namesHost(leaf.get(), host);
}

}  // namespace kit::qtweb
