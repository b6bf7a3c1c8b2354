#pragma once

#include <memory>
#include <string>
#include <string_view>

struct evp_md_ctx_st;

namespace testserver {

// Incremental SHA-256 over data that arrives in pieces (files of hundreds of MiB).
class Sha256 {
public:
    Sha256();
    ~Sha256();
    // A copy continues from the same state: a saved point to go back to.
    Sha256(const Sha256& other);
    Sha256& operator=(const Sha256& other);

    void update(std::string_view bytes);
    // Lower-case hex digest; the hasher cannot be used afterwards.
    std::string finishHex();

    static std::string hexOf(std::string_view bytes);

private:
    struct ContextDeleter {
        void operator()(evp_md_ctx_st* context) const;
    };
    std::unique_ptr<evp_md_ctx_st, ContextDeleter> context_;
};

}  // namespace testserver
