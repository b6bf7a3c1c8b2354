/*
 * Holds one pending token for the process: a later set replaces it, and take leaves an empty
 * string behind.
 */
#include "appkit/ActivationToken.h"

#include <utility>

namespace kit {
namespace {

std::string& pending() {
    static std::string token;
    return token;
}

}  // namespace

void ActivationToken::set(std::string token) { pending() = std::move(token); }

std::string ActivationToken::take() { return std::exchange(pending(), {}); }

}  // namespace kit
