#pragma once

#include <atomic>
#include <mutex>
#include <optional>
#include <string>

#include "Common/Utilities/Contacts/ContactStore/VNTContactRecipient.h"
#include "foundation/Object.h"
#include "services/ContactStore.h"
#include "services/Group.h"

// The address book as recipients for the recipient fields: every group with its members,
// then every person with an e-mail address, people of the same display name merged into
// one. The book is read once per load, which blocks the loading thread; the compose view
// loads the shared store on a global queue each time it appears. Safe from any thread: the
// list is replaced as a whole at the end of a load, and readers see the previous one until
// then.
class VNTContactStore : public kit::Object {
public:
    using Recipients = VNTContactRecipient::Recipients;

    // A store over the platform's address book.
    VNTContactStore();
    // A store over the given address book.
    explicit VNTContactStore(kit::Ref<kit::ContactStore> store);

    // The store of the process, made on first use.
    static kit::Ref<VNTContactStore> sharedStore();

    // Reads the address book again (see _reloadAllRecipients).
    void load();
    // The recipients, groups first. While this store loads: the shared store's list (none yet
    // during the shared store's first load). Otherwise the list, read first on the calling
    // thread when there is none yet.
    Recipients allRecipients();
    // A recipient for each member of the group that has an e-mail address, in the book's
    // order; none when the book cannot be read.
    Recipients recipientsForGroup(const kit::Group& group) const;
    // The recipients whose name, address or a name part begins with the text, letter case
    // ignored, in the list's order.
    Recipients recipientsConformingString(const std::string& text);

    const kit::Ref<kit::ContactStore>& store() const { return store_; }
    // Whether a load of this store is running.
    bool loading() const { return runningLoads_.load() > 0; }

    // Reads the groups with their members and the merged people; failures of the book are
    // logged and leave out what could not be read. The list becomes this store's and the
    // shared store's.
    void _reloadAllRecipients();

private:
    std::optional<Recipients> currentList() const;
    void setList(const Recipients& list);

    const kit::Ref<kit::ContactStore> store_;
    mutable std::mutex mutex_;
    std::optional<Recipients> allRecipients_;
    // Loads may overlap; the store is loading while any of them runs.
    std::atomic<int> runningLoads_{0};
};
