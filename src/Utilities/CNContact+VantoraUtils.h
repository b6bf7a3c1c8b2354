#pragma once

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "services/Contact.h"

// Names and addresses of address-book contacts, as the recipient fields complete them.
// Safe from any thread.
namespace VantoraUtils {

// The keys to fetch for e-mail contacts: the addresses and what the full name needs.
const std::vector<std::string>& emailContactKeys();
// The contact's full name; none when it has no name.
std::optional<std::string> fullName(const kit::Contact& contact);
// The full name, else the first e-mail address; none when it has neither.
std::optional<std::string> fullNameOrEmail(const kit::Contact& contact);
// The non-empty name parts whose keys were fetched: prefix, given, middle, family, previous
// family name, suffix and nickname.
std::set<std::string> nameComponents2(const kit::Contact& contact);
// The e-mail addresses, in the contact's order.
std::vector<std::string> emailAddressesStrings(const kit::Contact& contact);

}  // namespace VantoraUtils
