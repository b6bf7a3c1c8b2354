// The SAML response a sign-in page posts (base64 of its XML), read for its subject's name.
// The first byte chooses between the bytes as they are and the bytes as the XML, encoded.
#include <cstddef>
#include <cstdint>
#include <string>

#include "Common/API/UI/Auth/Controller/WKWebView+VantoraCommon.h"

namespace {

std::string base64(const std::uint8_t* data, std::size_t size) {
    static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string encoded;
    for (std::size_t i = 0; i < size; i += 3) {
        const std::uint32_t chunk = (std::uint32_t(data[i]) << 16) | (i + 1 < size ? data[i + 1] << 8 : 0) |
                                    (i + 2 < size ? data[i + 2] : 0);
        encoded += kAlphabet[(chunk >> 18) & 63];
        encoded += kAlphabet[(chunk >> 12) & 63];
        encoded += i + 1 < size ? kAlphabet[(chunk >> 6) & 63] : '=';
        encoded += i + 2 < size ? kAlphabet[chunk & 63] : '=';
    }
    return encoded;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const bool raw = (data[0] & 1) != 0;
    const std::string response =
        raw ? std::string(reinterpret_cast<const char*>(data) + 1, size - 1) : base64(data + 1, size - 1);
    VantoraCommon::subjectOfSAMLResponse(response);
    return 0;
}
