/*
 * Derives display names, name parts and address lists from a contact. The display name falls back
 * from the formatted full name to the first address, and the key list names what a fetch must
 * bring for both steps.
 */
#include "Utilities/CNContact+VantoraUtils.h"

#include "services/ContactFormatter.h"

namespace VantoraUtils {

const std::vector<std::string>& emailContactKeys() {
    static const std::vector<std::string> keys = [] {  // made once, thread-safe
        std::vector<std::string> all{kit::kContactEmailAddressesKey};
        // The formatter states which keys it needs, so this list follows it instead of repeating
        // the name keys.
        for (auto& key : kit::ContactFormatter::requiredKeysForFullName()) {
            all.push_back(std::move(key));
        }
        return all;
    }();
    return keys;
}

std::optional<std::string> fullName(const kit::Contact& contact) { return kit::ContactFormatter::fullName(contact); }

std::optional<std::string> fullNameOrEmail(const kit::Contact& contact) {
    // Only a missing name leads to the address; a contact with both never shows its address here.
    if (auto name = fullName(contact)) {
        return name;
    }
    const auto& addresses = contact.emailAddresses();
    if (addresses.empty()) {
        return std::nullopt;
    }
    return addresses.front().value;
}

std::set<std::string> nameComponents2(const kit::Contact& contact) {
    // The table points at the contact's own strings, so nothing is copied until a part is
    // accepted.
    const std::pair<const char*, const std::string*> parts[] = {
        {kit::kContactNamePrefixKey, &contact.namePrefix()},
        {kit::kContactGivenNameKey, &contact.givenName()},
        {kit::kContactMiddleNameKey, &contact.middleName()},
        {kit::kContactFamilyNameKey, &contact.familyName()},
        {kit::kContactPreviousFamilyNameKey, &contact.previousFamilyName()},
        {kit::kContactNameSuffixKey, &contact.nameSuffix()},
        {kit::kContactNicknameKey, &contact.nickname()},
    };
    // The set sorts the parts and drops repeats: given name "Ann" with nickname "Ann" yields one
    // entry.
    std::set<std::string> components;
    for (const auto& [key, value] : parts) {
        if (contact.isKeyAvailable(key) && !value->empty()) {
            components.insert(*value);
        }
    }
    return components;
}

std::vector<std::string> emailAddressesStrings(const kit::Contact& contact) {
    std::vector<std::string> strings;
    for (const auto& address : contact.emailAddresses()) {
        strings.push_back(address.value);
    }
    return strings;
}

}  // namespace VantoraUtils
