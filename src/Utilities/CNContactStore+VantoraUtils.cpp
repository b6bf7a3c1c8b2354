/*
 * Reads contacts through the store and narrows or merges them by e-mail address. The merge builds
 * on the address filter, which builds on the fetch by keys, and the caller's error pointer is
 * passed down through each step. A failed read therefore still yields a result made from the
 * contacts gathered before it.
 */
#include "Utilities/CNContactStore+VantoraUtils.h"

#include <map>
#include <set>

#include "Utilities/CNContact+VantoraUtils.h"

namespace VantoraUtils {

std::vector<kit::Ref<kit::Group>> allGroups(const kit::ContactStore& store, kit::Ref<kit::Error>* error) {
    return store.groups(error);
}

std::vector<kit::Ref<kit::Contact>> allContactsWithKeys(const kit::ContactStore& store,
                                                        const std::vector<std::string>& keys,
                                                        kit::Ref<kit::Error>* error) {
    std::vector<kit::Ref<kit::Contact>> contacts;
    store.enumerateContacts(keys, error, [&](const kit::Ref<kit::Contact>& contact, bool&) {
        contacts.push_back(contact);
    });
    return contacts;
}

std::vector<kit::Ref<kit::Contact>> allEmailContacts(const kit::ContactStore& store, kit::Ref<kit::Error>* error) {
    auto contacts = allContactsWithKeys(store, emailContactKeys(), error);
    std::erase_if(contacts, [](const kit::Ref<kit::Contact>& contact) { return contact->emailAddresses().empty(); });
    return contacts;
}

std::vector<kit::Ref<kit::Contact>> allEmailMergedContacts(const kit::ContactStore& store,
                                                           kit::Ref<kit::Error>* error) {
    // Keyed by display name, so the map's string order, not the store's, decides the order of the
    // result.
    std::map<std::string, kit::Ref<kit::Contact>> merged;
    // Addresses already given to an entry, shared across all names. They are compared exactly, so
    // spellings that differ in case count as two.
    std::set<std::string> taken;
    for (const auto& contact : allEmailContacts(store, error)) {
        auto name = fullNameOrEmail(*contact);
        if (!name) {
            continue;
        }
        auto& entry = merged[*name];
        // A name seen for the first time has just been inserted with a null reference.
        if (!entry) {
            // The first contact of a name gives the entry its name fields.
            entry = contact->mutableCopy();
            // Cleared so that the first contact's own addresses also pass the check against taken
            // below.
            entry->setEmailAddresses({});
        }
        // Ann with a and b, then another Ann with b and c, gives one entry with a, b, c; a later
        // Bob with just c gets no address.
        auto addresses = entry->emailAddresses();
        for (const auto& address : contact->emailAddresses()) {
            if (taken.insert(address.value).second) {
                addresses.push_back(address);
            }
        }
        entry->setEmailAddresses(std::move(addresses));
    }
    std::vector<kit::Ref<kit::Contact>> result;
    for (const auto& [name, entry] : merged) {
        // Drops entries such as that Bob, whose addresses all went to earlier contacts.
        if (!entry->emailAddresses().empty()) {
            result.push_back(entry);
        }
    }
    return result;
}

std::vector<kit::Ref<kit::Contact>> contactsForGroup(const kit::ContactStore& store, const kit::Group& group,
                                                     const std::vector<std::string>& keys,
                                                     kit::Ref<kit::Error>* error) {
    return store.contactsInGroup(group.identifier(), keys, error);
}

std::vector<kit::Ref<kit::Contact>> emailContactsForGroup(const kit::ContactStore& store, const kit::Group& group,
                                                          kit::Ref<kit::Error>* error) {
    return contactsForGroup(store, group, emailContactKeys(), error);
}

}  // namespace VantoraUtils
