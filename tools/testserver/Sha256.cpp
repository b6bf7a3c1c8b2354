/*
 * Wraps an OpenSSL digest context, which each hasher owns alone. Data goes in through update() in
 * any number of pieces, and finishHex() ends the run. To read a digest midway, finish a copy and
 * go on with the original.
 */
#include "testserver/Sha256.h"

#include <openssl/evp.h>

#include <array>

#include "testserver/Hex.h"

namespace testserver {

void Sha256::ContextDeleter::operator()(evp_md_ctx_st* context) const { EVP_MD_CTX_free(context); }

Sha256::Sha256() : context_(EVP_MD_CTX_new()) { EVP_DigestInit_ex(context_.get(), EVP_sha256(), nullptr); }

Sha256::~Sha256() = default;

// The new context needs no digest set up, as the copy brings the algorithm along with the state.
Sha256::Sha256(const Sha256& other) : context_(EVP_MD_CTX_new()) {
    EVP_MD_CTX_copy_ex(context_.get(), other.context_.get());
}

Sha256& Sha256::operator=(const Sha256& other) {
    if (this != &other) EVP_MD_CTX_copy_ex(context_.get(), other.context_.get());
    return *this;
}

void Sha256::update(std::string_view bytes) { EVP_DigestUpdate(context_.get(), bytes.data(), bytes.size()); }

std::string Sha256::finishHex() {
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int length = 0;
    EVP_DigestFinal_ex(context_.get(), digest.data(), &length);
    // Only the bytes written are encoded: 32 for SHA-256, so 64 digits.
    return hexEncode(std::string_view(reinterpret_cast<const char*>(digest.data()), length));
}

std::string Sha256::hexOf(std::string_view bytes) {
    Sha256 hasher;
    hasher.update(bytes);
    return hasher.finishHex();
}

}  // namespace testserver
