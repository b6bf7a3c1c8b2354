/*
 * Treats "e-mail addresses only" as a yes-or-no view of a contact picker's list of displayed keys;
 * a missing picker reads as false and is left alone when setting.
 */
#include "Utilities/ui/CNContactPicker+VantoraUtils.h"

#include "services/Contact.h"

namespace VantoraUtils {

bool contactEmailAddressesOnly(const kit::Ref<kit::ContactPicker>& picker) {
    return picker && picker->displayedKeys() == std::vector<std::string>{kit::kContactEmailAddressesKey};
}

void setContactEmailAddressesOnly(const kit::Ref<kit::ContactPicker>& picker, bool only) {
    if (picker && only) {
        picker->setDisplayedKeys({kit::kContactEmailAddressesKey});
    }
}

}  // namespace VantoraUtils
