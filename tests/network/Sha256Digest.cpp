/*
 * Wraps one OpenSSL digest context: the constructor starts it, add feeds it and hex finishes it,
 * so hex is called once, after the last add.
 */
#include "Sha256Digest.h"

#include <openssl/evp.h>

#include <cstdio>

Sha256Digest::Sha256Digest() : context_(EVP_MD_CTX_new()) { EVP_DigestInit_ex(context_, EVP_sha256(), nullptr); }

Sha256Digest::~Sha256Digest() { EVP_MD_CTX_free(context_); }

void Sha256Digest::add(const char* bytes, std::size_t count) { EVP_DigestUpdate(context_, bytes, count); }

std::string Sha256Digest::hex() {
    unsigned char value[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_DigestFinal_ex(context_, value, &length);
    std::string text;
    // Room for two digits and the terminating null.
    char digits[3];
    for (unsigned int i = 0; i < length; ++i) {
        std::snprintf(digits, sizeof(digits), "%02x", value[i]);
        text += digits;
    }
    return text;
}
