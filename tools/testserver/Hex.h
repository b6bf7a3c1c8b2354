#pragma once

#include <string>
#include <string_view>

namespace testserver {

// Lower-case hex text of raw bytes.
std::string hexEncode(std::string_view bytes);

}  // namespace testserver
