#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace kit {

// A random (version 4) universally unique identifier.
class UUID {
public:
    UUID();

    // The 36-character text in upper-case hex digits, as "E621E1F8-C36C-495A-93FC-0C247A3E6E5F".
    std::string UUIDString() const;
    const std::array<std::uint8_t, 16>& bytes() const { return bytes_; }

    bool operator==(const UUID&) const = default;

private:
    std::array<std::uint8_t, 16> bytes_{};
};

}  // namespace kit
