#pragma once

#include <mutex>
#include <vector>

#include "foundation/Object.h"
#include "Framework/RemoteList/VNTRemoteListItemsSource.h"

// Prefers the fullest answer: the items of the last source, in order, that has any. A list
// loaded by a short request and then the full one shows the short answer until the full
// one has arrived.
class VNTRemoteListItemsSourceLast : public kit::Object, public VNTRemoteListItemsSource {
public:
    static kit::Ref<VNTRemoteListItemsSourceLast> newWithItemsSources(
        std::vector<kit::Ref<VNTRemoteListItemsSource>> sources);

    std::vector<kit::Ref<VNTRemoteListItemsSource>> sources() const;
    void setSources(std::vector<kit::Ref<VNTRemoteListItemsSource>> sources);

    VNTRemoteListItems remoteListItems() const override;

private:
    mutable std::mutex mutex_;
    std::vector<kit::Ref<VNTRemoteListItemsSource>> sources_;
};
