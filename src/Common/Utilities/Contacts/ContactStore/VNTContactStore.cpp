/*
 * Turns the address book into a list of recipients and answers prefix searches on it. A load reads
 * the book without holding the lock and publishes the finished list through setList; readers take
 * copies through currentList. The recipients in a copy are shared, which works because they never
 * change. A load of any store also replaces the shared store's list.
 */
#include "Common/Utilities/Contacts/ContactStore/VNTContactStore.h"

#include "Common/Utilities/Log/VNTLog.h"
#include "Utilities/CNContactStore+VantoraUtils.h"

VNTContactStore::VNTContactStore() : VNTContactStore(kit::make<kit::ContactStore>()) {}

VNTContactStore::VNTContactStore(kit::Ref<kit::ContactStore> store) : store_(std::move(store)) {}

kit::Ref<VNTContactStore> VNTContactStore::sharedStore() {
    // Lives for the process: a reload on a worker thread may still reach it while the
    // program's statics are being destroyed.
    static const auto* shared = new kit::Ref<VNTContactStore>(kit::make<VNTContactStore>());
    return *shared;
}

void VNTContactStore::load() { _reloadAllRecipients(); }

VNTContactStore::Recipients VNTContactStore::allRecipients() {
    if (loading()) {
        // The comparison stops the shared store from calling itself endlessly while it loads.
        // Another store's call may in turn read the book on this thread, if the shared store has
        // no list and is not loading.
        auto shared = sharedStore();
        if (shared.get() == this) {
            return currentList().value_or(Recipients{});
        }
        return shared->allRecipients();
    }
    if (auto list = currentList()) {
        return *list;
    }
    _reloadAllRecipients();
    return currentList().value_or(Recipients{});
}

VNTContactStore::Recipients VNTContactStore::recipientsForGroup(const kit::Group& group) const {
    Recipients members;
    kit::Ref<kit::Error> error;
    for (const auto& contact : VantoraUtils::emailContactsForGroup(*store_, group, &error)) {
        if (contact && !contact->emailAddresses().empty()) {
            members.push_back(VNTContactRecipient::recipientWithCNContact(*contact));
        }
    }
    // An error discards the members gathered so far, so a group is never shown with only part of
    // its members.
    return error ? Recipients{} : members;
}

VNTContactStore::Recipients VNTContactStore::recipientsConformingString(const std::string& text) {
    Recipients conforming;
    for (const auto& recipient : allRecipients()) {
        if (recipient && recipient->conformsString(text)) {
            conforming.push_back(recipient);
        }
    }
    return conforming;
}

void VNTContactStore::_reloadAllRecipients() {
    // Raised before the first read and lowered only after the lists are set, so loading() covers
    // the whole load. A counter rather than a flag keeps it true until the last of several
    // overlapping loads ends.
    ++runningLoads_;
    Recipients list;

    kit::Ref<kit::Error> groupsError;
    for (const auto& group : VantoraUtils::allGroups(*store_, &groupsError)) {
        if (group) {
            list.push_back(VNTContactRecipient::recipientWithCNGroup(*group, recipientsForGroup(*group)));
        }
    }
    // A failure with the groups does not end the load; the people are still read below.
    if (groupsError) {
        VNTLogError("{}", VNTLogErrorText(groupsError));
    }

    kit::Ref<kit::Error> contactsError;
    for (const auto& contact : VantoraUtils::allEmailMergedContacts(*store_, &contactsError)) {
        if (contact) {
            list.push_back(VNTContactRecipient::recipientWithCNContact(*contact));
        }
    }
    if (contactsError) {
        VNTLogError("{}", VNTLogErrorText(contactsError));
    }

    setList(list);
    // The two lists are set one after the other, each under its own store's mutex, so no thread
    // holds both locks. When loads overlap, the last to publish wins.
    if (auto shared = sharedStore(); shared.get() != this) {
        shared->setList(list);
    }
    --runningLoads_;
}

std::optional<VNTContactStore::Recipients> VNTContactStore::currentList() const {
    std::lock_guard lock(mutex_);
    return allRecipients_;
}

void VNTContactStore::setList(const Recipients& list) {
    std::lock_guard lock(mutex_);
    allRecipients_ = list;
}
