/*
 * Asks its sources for items from the back to the front and returns the first answer it gets, or
 * none if no source has one.
 */
#include "Framework/RemoteList/VNTRemoteListItemsSourceLast.h"

kit::Ref<VNTRemoteListItemsSourceLast> VNTRemoteListItemsSourceLast::newWithItemsSources(
    std::vector<kit::Ref<VNTRemoteListItemsSource>> sources) {
    auto source = kit::make<VNTRemoteListItemsSourceLast>();
    source->setSources(std::move(sources));
    return source;
}

std::vector<kit::Ref<VNTRemoteListItemsSource>> VNTRemoteListItemsSourceLast::sources() const {
    std::lock_guard lock(mutex_);
    return sources_;
}

void VNTRemoteListItemsSourceLast::setSources(std::vector<kit::Ref<VNTRemoteListItemsSource>> sources) {
    std::lock_guard lock(mutex_);
    sources_ = std::move(sources);
}

VNTRemoteListItems VNTRemoteListItemsSourceLast::remoteListItems() const {
    // Works on a copy, so the lock is not held while the sources run their own code.
    const auto all = sources();
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
        if (*it) {
            // An empty array counts as an answer: if the first source has three items and the last
            // one an empty list, the result is the empty list.
            if (auto items = (*it)->remoteListItems()) {
                return items;
            }
        }
    }
    return std::nullopt;
}
