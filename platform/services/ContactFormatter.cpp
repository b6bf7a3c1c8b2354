/*
 * Joins the filled name parts of a contact into one text, and names the keys those parts come
 * from.
 */
#include "services/ContactFormatter.h"

namespace kit {

std::optional<std::string> ContactFormatter::fullName(const Contact& contact) {
    std::string name;
    for (const auto* part : {&contact.namePrefix(), &contact.givenName(), &contact.middleName(), &contact.familyName(),
                             &contact.nameSuffix()}) {
        if (!part->empty()) {
            // The space goes in only once the name has text, so a missing prefix leaves no leading
            // blank.
            name += (name.empty() ? "" : " ") + *part;
        }
    }
    return name.empty() ? std::nullopt : std::optional<std::string>(name);
}

// Must match the parts fullName reads.
std::vector<std::string> ContactFormatter::requiredKeysForFullName() {
    return {kContactNamePrefixKey, kContactGivenNameKey, kContactMiddleNameKey, kContactFamilyNameKey,
            kContactNameSuffixKey};
}

}  // namespace kit
