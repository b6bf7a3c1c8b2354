#pragma once

#include <cstddef>
#include <string>

namespace testserver {

// Lower-case hex text of `bytes` bytes from the system's secure generator (API keys, ids).
std::string randomHex(size_t bytes);

}  // namespace testserver
