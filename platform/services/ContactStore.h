#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "foundation/Error.h"
#include "foundation/Object.h"
#include "services/Contact.h"
#include "services/Group.h"

namespace kit {

inline constexpr const char* kContactErrorDomain = "CNErrorDomain";
inline constexpr long kContactErrorCodeAuthorizationDenied = 100;

enum class ContactAuthorizationStatus { NotDetermined = 0, Restricted = 1, Denied = 2, Authorized = 3 };

// The user's address book: the vCard files (*.vcf) of a folder, read at each fetch, in the
// order of their file names and of the cards in each file. The groups are the categories
// the cards name, in the order they first appear. A store whose access is denied (tests
// set that state) fails every fetch with the platform's authorization error. A missing
// folder is an empty address book. Safe to use from any thread.
class ContactStore : public Object {
public:
    explicit ContactStore(std::string folder = defaultFolder()) : folder_(std::move(folder)) {}

    // $XDG_DATA_HOME/contacts, or ~/.local/share/contacts.
    static std::string defaultFolder();

    const std::string& folder() const { return folder_; }
    ContactAuthorizationStatus authorizationStatus() const;
    void setAuthorizationStatus(ContactAuthorizationStatus status);

    // Every group; on failure none, with the error set.
    std::vector<Ref<Group>> groups(Ref<Error>* error = nullptr) const;
    // Each contact with the values of the keys, in order, until the function stops;
    // answers NO with the error set on failure.
    bool enumerateContacts(const std::vector<std::string>& keys, Ref<Error>* error,
                           const std::function<void(const Ref<Contact>& contact, bool& stop)>& f) const;
    // The contacts of a group with the values of the keys.
    std::vector<Ref<Contact>> contactsInGroup(const std::string& groupIdentifier, const std::vector<std::string>& keys,
                                              Ref<Error>* error = nullptr) const;

private:
    struct Book;
    bool read(Book& book, Ref<Error>* error) const;

    std::string folder_;
    mutable std::mutex mutex_;
    ContactAuthorizationStatus status_ = ContactAuthorizationStatus::Authorized;
};

}  // namespace kit
