#include "foundation/UUID.h"

#include <sys/random.h>

#include <cerrno>
#include <random>

namespace kit {

UUID::UUID() {
    std::size_t filled = 0;
    while (filled < bytes_.size()) {
        ssize_t got = ::getrandom(bytes_.data() + filled, bytes_.size() - filled, 0);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            // No kernel source: fall back to the library's, which reads the same device.
            std::random_device device;
            for (; filled < bytes_.size(); ++filled) {
                bytes_[filled] = static_cast<std::uint8_t>(device());
            }
            break;
        }
        filled += static_cast<std::size_t>(got);
    }
    bytes_[6] = static_cast<std::uint8_t>((bytes_[6] & 0x0F) | 0x40);  // version 4
    bytes_[8] = static_cast<std::uint8_t>((bytes_[8] & 0x3F) | 0x80);  // RFC 4122 variant
}

std::string UUID::UUIDString() const {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(36);
    for (std::size_t i = 0; i < bytes_.size(); ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) {
            text.push_back('-');
        }
        text.push_back(kHex[bytes_[i] >> 4]);
        text.push_back(kHex[bytes_[i] & 0x0F]);
    }
    return text;
}

}  // namespace kit
