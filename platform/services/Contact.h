#pragma once

#include <set>
#include <string>
#include <vector>

#include "foundation/Object.h"
#include "services/LabeledValue.h"

namespace kit {

// Keys of contact values, as fetches name them.
inline constexpr const char* kContactNamePrefixKey = "namePrefix";
inline constexpr const char* kContactGivenNameKey = "givenName";
inline constexpr const char* kContactMiddleNameKey = "middleName";
inline constexpr const char* kContactFamilyNameKey = "familyName";
inline constexpr const char* kContactPreviousFamilyNameKey = "previousFamilyName";
inline constexpr const char* kContactNameSuffixKey = "nameSuffix";
inline constexpr const char* kContactNicknameKey = "nickname";
inline constexpr const char* kContactOrganizationNameKey = "organizationName";
inline constexpr const char* kContactEmailAddressesKey = "emailAddresses";

// A person of the address book. A fetched contact carries only the values of the keys that
// were fetched (isKeyAvailable tells which); a copy can be changed.
class Contact : public Object {
public:
    explicit Contact(std::string identifier = {}) : identifier_(std::move(identifier)) {}

    const std::string& identifier() const { return identifier_; }
    const std::string& namePrefix() const { return namePrefix_; }
    void setNamePrefix(std::string v) { namePrefix_ = std::move(v); }
    const std::string& givenName() const { return givenName_; }
    void setGivenName(std::string v) { givenName_ = std::move(v); }
    const std::string& middleName() const { return middleName_; }
    void setMiddleName(std::string v) { middleName_ = std::move(v); }
    const std::string& familyName() const { return familyName_; }
    void setFamilyName(std::string v) { familyName_ = std::move(v); }
    const std::string& previousFamilyName() const { return previousFamilyName_; }
    void setPreviousFamilyName(std::string v) { previousFamilyName_ = std::move(v); }
    const std::string& nameSuffix() const { return nameSuffix_; }
    void setNameSuffix(std::string v) { nameSuffix_ = std::move(v); }
    const std::string& nickname() const { return nickname_; }
    void setNickname(std::string v) { nickname_ = std::move(v); }
    const std::string& organizationName() const { return organizationName_; }
    void setOrganizationName(std::string v) { organizationName_ = std::move(v); }
    const std::vector<LabeledValue>& emailAddresses() const { return emailAddresses_; }
    void setEmailAddresses(std::vector<LabeledValue> addresses) { emailAddresses_ = std::move(addresses); }

    // Whether the key's value was fetched (every key for a contact made in code).
    bool isKeyAvailable(const std::string& key) const;
    // A copy of the contact with the same values and available keys.
    Ref<Contact> mutableCopy() const;
    // A copy with only the values of the keys.
    Ref<Contact> copyWithKeys(const std::vector<std::string>& keys) const;

private:
    std::string identifier_;
    std::string namePrefix_;
    std::string givenName_;
    std::string middleName_;
    std::string familyName_;
    std::string previousFamilyName_;
    std::string nameSuffix_;
    std::string nickname_;
    std::string organizationName_;
    std::vector<LabeledValue> emailAddresses_;
    bool allKeys_ = true;
    std::set<std::string> fetchedKeys_;
};

}  // namespace kit
