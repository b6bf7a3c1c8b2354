#pragma once

#include <string>

#include "foundation/Object.h"

namespace kit {

class Contact;
class ContactPicker;

// One value of a contact the user picked: the contact, the key of the value (such as
// "emailAddresses"), the value's identifier and the value itself.
struct ContactProperty {
    Ref<Contact> contact;
    std::string key;
    std::string identifier;
    std::string value;
};

// Told what the user picked in a contact picker; both picks do nothing unless answered.
class ContactPickerDelegate {
public:
    virtual ~ContactPickerDelegate() = default;

    virtual void contactPickerDidSelectContact(const Ref<ContactPicker>& picker, const Ref<Contact>& contact) {}
    virtual void contactPickerDidSelectContactProperty(const Ref<ContactPicker>& picker,
                                                       const ContactProperty& property) {}
};

}  // namespace kit
