#pragma once

#include <optional>
#include <string>
#include <vector>

#include "services/Contact.h"

namespace kit {

// A contact's name as one text.
class ContactFormatter {
public:
    // Prefix, given, middle and family name and suffix, each when there, joined by spaces;
    // none when the contact has no name.
    static std::optional<std::string> fullName(const Contact& contact);
    // The keys a contact must have been fetched with for fullName.
    static std::vector<std::string> requiredKeysForFullName();
};

}  // namespace kit
