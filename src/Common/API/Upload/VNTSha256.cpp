/*
 * Hashes bytes piece by piece in one OpenSSL context that lives as long as the object. A mutex
 * guards that context, so updates, resets and the copying done for a digest take turns.
 */
#include "Common/API/Upload/VNTSha256.h"

#include <openssl/evp.h>

#include <array>

void VNTSha256::ContextDeleter::operator()(evp_md_ctx_st* context) const { EVP_MD_CTX_free(context); }

VNTSha256::VNTSha256() : context_(EVP_MD_CTX_new()) { EVP_DigestInit_ex(context_.get(), EVP_sha256(), nullptr); }

VNTSha256::~VNTSha256() = default;

void VNTSha256::update(const std::uint8_t* bytes, std::size_t length) {
    std::lock_guard lock(mutex_);
    EVP_DigestUpdate(context_.get(), bytes, length);
}

void VNTSha256::reset() {
    std::lock_guard lock(mutex_);
    EVP_DigestInit_ex(context_.get(), EVP_sha256(), nullptr);
}

std::string VNTSha256::hex() const {
    // EVP_DigestFinal_ex ends the context it is given, so a copy is finished and the running one
    // can take more bytes.
    std::unique_ptr<evp_md_ctx_st, ContextDeleter> finished(EVP_MD_CTX_new());
    {
        std::lock_guard lock(mutex_);
        EVP_MD_CTX_copy_ex(finished.get(), context_.get());
    }
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int length = 0;
    EVP_DigestFinal_ex(finished.get(), digest.data(), &length);
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    for (unsigned int i = 0; i < length; ++i) {
        // High half first: the byte 0x3a gives "3a", and 32 bytes make 64 characters.
        text += kDigits[digest[i] >> 4];
        text += kDigits[digest[i] & 15];
    }
    return text;
}
