/*
 * Writes each byte as two digits, high half first, so 0xAF becomes "af".
 */
#include "testserver/Hex.h"

namespace testserver {

std::string hexEncode(std::string_view bytes) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(bytes.size() * 2);
    for (char c : bytes) {
        // A plain char may be negative, which would index outside the digits.
        const auto b = static_cast<unsigned char>(c);
        hex += kHex[b >> 4];
        hex += kHex[b & 15];
    }
    return hex;
}

}  // namespace testserver
