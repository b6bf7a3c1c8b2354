#pragma once

#include <bitset>
#include <string_view>

namespace kit {

// A set of ASCII characters, as used to decide what percent-encoding leaves alone. Bytes
// above 0x7F are never members, so UTF-8 text outside ASCII is always encoded.
class CharacterSet {
public:
    CharacterSet() = default;
    static CharacterSet withCharacters(std::string_view characters);

    // The platform's sets of characters allowed in each part of a URL.
    static CharacterSet URLUserAllowed();
    static CharacterSet URLPasswordAllowed();
    static CharacterSet URLHostAllowed();
    static CharacterSet URLPathAllowed();
    static CharacterSet URLQueryAllowed();
    static CharacterSet URLFragmentAllowed();

    bool contains(unsigned char c) const { return c < 128 && members_.test(c); }
    CharacterSet adding(std::string_view characters) const;
    CharacterSet removing(std::string_view characters) const;

private:
    std::bitset<128> members_;
};

}  // namespace kit
