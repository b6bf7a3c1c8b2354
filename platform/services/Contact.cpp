/*
 * Copies contacts, whole or cut down to chosen keys, and keeps track of which values a copy
 * carries. While allKeys_ is set every key counts as available; a cut-down copy clears it and
 * relies on fetchedKeys_ alone. That lets a caller tell a value that is empty from one that was
 * left out.
 */
#include "services/Contact.h"

#include <algorithm>

namespace kit {

bool Contact::isKeyAvailable(const std::string& key) const { return allKeys_ || fetchedKeys_.contains(key); }

Ref<Contact> Contact::mutableCopy() const {
    auto copy = make<Contact>(identifier_);
    copy->namePrefix_ = namePrefix_;
    copy->givenName_ = givenName_;
    copy->middleName_ = middleName_;
    copy->familyName_ = familyName_;
    copy->previousFamilyName_ = previousFamilyName_;
    copy->nameSuffix_ = nameSuffix_;
    copy->nickname_ = nickname_;
    copy->organizationName_ = organizationName_;
    copy->emailAddresses_ = emailAddresses_;
    copy->allKeys_ = allKeys_;
    copy->fetchedKeys_ = fetchedKeys_;
    return copy;
}

Ref<Contact> Contact::copyWithKeys(const std::vector<std::string>& keys) const {
    auto copy = make<Contact>(identifier_);
    // A new contact starts with every key available, so without this the copy would claim values
    // it was never given.
    copy->allKeys_ = false;
    auto wants = [&](const char* key) {
        // A key this contact lacks stays unavailable in the copy, so repeated cuts leave the
        // overlap: givenName and nickname, then nickname and familyName, leave only nickname.
        bool wanted = std::find(keys.begin(), keys.end(), key) != keys.end() && isKeyAvailable(key);
        if (wanted) {
            copy->fetchedKeys_.insert(key);
        }
        return wanted;
    };
    if (wants(kContactNamePrefixKey)) copy->namePrefix_ = namePrefix_;
    if (wants(kContactGivenNameKey)) copy->givenName_ = givenName_;
    if (wants(kContactMiddleNameKey)) copy->middleName_ = middleName_;
    if (wants(kContactFamilyNameKey)) copy->familyName_ = familyName_;
    if (wants(kContactPreviousFamilyNameKey)) copy->previousFamilyName_ = previousFamilyName_;
    if (wants(kContactNameSuffixKey)) copy->nameSuffix_ = nameSuffix_;
    if (wants(kContactNicknameKey)) copy->nickname_ = nickname_;
    if (wants(kContactOrganizationNameKey)) copy->organizationName_ = organizationName_;
    if (wants(kContactEmailAddressesKey)) copy->emailAddresses_ = emailAddresses_;
    return copy;
}

}  // namespace kit
