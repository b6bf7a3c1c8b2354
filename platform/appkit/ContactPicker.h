#pragma once

#include <string>
#include <vector>

#include "foundation/Object.h"

namespace kit {

// The address book's picker of contacts: which properties of a contact it shows (by the
// contact keys, such as "emailAddresses"). Main thread only.
class ContactPicker : public Object {
public:
    const std::vector<std::string>& displayedKeys() const { return displayedKeys_; }
    void setDisplayedKeys(std::vector<std::string> keys) { displayedKeys_ = std::move(keys); }

private:
    std::vector<std::string> displayedKeys_;
};

}  // namespace kit
