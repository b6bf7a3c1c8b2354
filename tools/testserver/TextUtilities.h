#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace testserver {

// Lower-case ASCII copy, for e-mail addresses that match without regard to case.
std::string foldCase(std::string_view text);
// Text made safe to place in HTML content or a quoted attribute.
std::string htmlEscape(std::string_view text);
// A query or form text with the value of every "api_key" field replaced by "REDACTED".
std::string redactApiKey(std::string_view encoded);
// A whole number written in decimal digits only, up to 18 of them; none for anything else.
std::optional<uint64_t> parseDecimal(std::string_view text);
// A size in bytes as people read it ("1.5 MB").
std::string humanSize(uint64_t bytes);

}  // namespace testserver
