#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

struct evp_md_ctx_st;

// Incremental SHA-256 of bytes that arrive in pieces (a part of an upload as its body is
// read). Thread-safe: the body is read on the HTTP client's thread and the digest taken on
// the upload's.
class VNTSha256 {
public:
    VNTSha256();
    ~VNTSha256();
    VNTSha256(const VNTSha256&) = delete;
    VNTSha256& operator=(const VNTSha256&) = delete;

    void update(const std::uint8_t* bytes, std::size_t length);
    // Forgets everything given so far: the bytes are about to be given again from the start.
    void reset();
    // Lower-case hex digest of everything given so far; more bytes may follow.
    std::string hex() const;

private:
    struct ContextDeleter {
        void operator()(evp_md_ctx_st* context) const;
    };
    mutable std::mutex mutex_;
    std::unique_ptr<evp_md_ctx_st, ContextDeleter> context_;
};
