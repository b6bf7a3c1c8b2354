/*
 * Routes each write to the proxy if there is one, otherwise to the next stage, and remembers it
 * for a later change of route. Reads are not rerouted: items() asks the next stage in both cases.
 */
#include "Framework/RemoteList/VNTRemoteListStorageProxy.h"

kit::Ref<VNTRemoteListStorageProxy> VNTRemoteListStorageProxy::storageProxy(kit::Ref<VNTRemoteListStorage> proxy,
                                                                            kit::Ref<VNTRemoteListStorage> next) {
    auto stage = makeWithNext<VNTRemoteListStorageProxy>(std::move(next));
    // Set directly, because setProxy would write the still missing items into the proxy.
    std::lock_guard lock(stage->mutex_);
    stage->proxy_ = std::move(proxy);
    return stage;
}

kit::Ref<VNTRemoteListStorage> VNTRemoteListStorageProxy::proxy() const {
    std::lock_guard lock(mutex_);
    return proxy_;
}

void VNTRemoteListStorageProxy::setProxy(kit::Ref<VNTRemoteListStorage> proxy) {
    {
        std::lock_guard lock(mutex_);
        proxy_ = std::move(proxy);
    }
    // Replays the last write along the new route; before the first write this passes on none.
    setItems(itemsInternal());
}

VNTRemoteListItems VNTRemoteListStorageProxy::itemsInternal() const {
    std::lock_guard lock(mutex_);
    return itemsInternal_;
}

void VNTRemoteListStorageProxy::setItems(VNTRemoteListItems items) {
    kit::Ref<VNTRemoteListStorage> through;
    {
        std::lock_guard lock(mutex_);
        itemsInternal_ = items;
        through = proxy_;
    }
    if (through) {
        through->setItems(std::move(items));
    } else {
        VNTRemoteListStorageChain::setItems(std::move(items));
    }
}
