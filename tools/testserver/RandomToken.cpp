/*
 * Draws random bytes from OpenSSL and answers them as hex, two digits a byte: 16 bytes give 32
 * digits.
 */
#include "testserver/RandomToken.h"

#include <openssl/rand.h>

#include <random>

#include "testserver/Hex.h"

namespace testserver {

std::string randomHex(size_t bytes) {
    std::string buffer(bytes, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(buffer.data()), static_cast<int>(buffer.size())) != 1) {
        std::random_device device;  // the kernel's generator, should OpenSSL's ever fail
        // Each call yields an unsigned int, of which the cast keeps eight bits.
        for (char& c : buffer) c = static_cast<char>(device());
    }
    return hexEncode(buffer);
}

}  // namespace testserver
