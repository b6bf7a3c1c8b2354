#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace testserver {

// Standard Base64 with padding (Basic authorization, SAML responses).
std::string base64Encode(std::string_view bytes);
// None when the text holds a character outside the alphabet or has a broken length.
std::optional<std::string> base64Decode(std::string_view text);

}  // namespace testserver
