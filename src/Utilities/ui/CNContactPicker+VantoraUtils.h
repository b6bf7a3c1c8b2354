#pragma once

#include "appkit/ContactPicker.h"

// A contact picker that shows e-mail addresses only. Main thread only.
namespace VantoraUtils {

// The picker shows exactly the one key of e-mail addresses.
bool contactEmailAddressesOnly(const kit::Ref<kit::ContactPicker>& picker);
// YES makes the e-mail addresses key the only displayed key; NO changes nothing.
void setContactEmailAddressesOnly(const kit::Ref<kit::ContactPicker>& picker, bool only);

}  // namespace VantoraUtils
