#pragma once

#include <cstddef>
#include <string>

// Adds bytes to a SHA-256 digest piece by piece.
class Sha256Digest {
public:
    Sha256Digest();
    ~Sha256Digest();
    Sha256Digest(const Sha256Digest&) = delete;
    Sha256Digest& operator=(const Sha256Digest&) = delete;

    void add(const char* bytes, std::size_t count);
    std::string hex();

private:
    struct evp_md_ctx_st* context_;
};
