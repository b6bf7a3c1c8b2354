#pragma once

#include <string>
#include <vector>

#include "services/Contact.h"

namespace kit {

// Reads the cards of a vCard text (versions 2.1, 3.0 and 4.0): the structured name (N),
// or the formatted name (FN) when there is none, the nickname, the organisation, the e-mail
// addresses with their home, work or other label, the categories (the groups the card is
// in) and the identifier (UID). Folded lines, escapes and quoted-printable values are
// decoded; anything else is passed over, and malformed lines are skipped.
class VCardParser {
public:
    struct Card {
        Ref<Contact> contact;
        std::vector<std::string> categories;
    };
    // identifierPrefix names the cards without a UID: prefix, '#', their position.
    static std::vector<Card> parse(const std::string& text, const std::string& identifierPrefix);
};

}  // namespace kit
