#pragma once

#include <string>
#include <vector>

#include "foundation/Error.h"
#include "services/ContactStore.h"

// Fetches of the address book for the recipient fields: groups, contacts with e-mail
// addresses, and those contacts merged by display name. Each fetch reports the store's
// failure through the error. They block the calling thread while the book is read; call
// them off the main thread. Safe from any thread.
namespace VantoraUtils {

std::vector<kit::Ref<kit::Group>> allGroups(const kit::ContactStore& store, kit::Ref<kit::Error>* error);
// Every contact with the values of the keys, in the store's order; what was read before a
// failure.
std::vector<kit::Ref<kit::Contact>> allContactsWithKeys(const kit::ContactStore& store,
                                                        const std::vector<std::string>& keys,
                                                        kit::Ref<kit::Error>* error);
// The contacts that have at least one e-mail address.
std::vector<kit::Ref<kit::Contact>> allEmailContacts(const kit::ContactStore& store, kit::Ref<kit::Error>* error);
// One entry per display name (full name, else first address) with the union of the
// addresses of its contacts; an address stands only once in the whole result, with the
// first contact in the store's order that has it; entries left without an address are
// dropped. The entries come in the order of their display names.
std::vector<kit::Ref<kit::Contact>> allEmailMergedContacts(const kit::ContactStore& store,
                                                           kit::Ref<kit::Error>* error);
std::vector<kit::Ref<kit::Contact>> contactsForGroup(const kit::ContactStore& store, const kit::Group& group,
                                                     const std::vector<std::string>& keys,
                                                     kit::Ref<kit::Error>* error);
// The members of the group with the e-mail keys, those without an address included.
std::vector<kit::Ref<kit::Contact>> emailContactsForGroup(const kit::ContactStore& store, const kit::Group& group,
                                                          kit::Ref<kit::Error>* error);

}  // namespace VantoraUtils
