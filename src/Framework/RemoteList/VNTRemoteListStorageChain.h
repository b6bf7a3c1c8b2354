#pragma once

#include <mutex>

#include "Framework/RemoteList/VNTRemoteListStorage.h"

// A stage that passes reads and writes to its next stage; without one it answers none and
// drops writes. The stages that do one thing on the way derive from it.
class VNTRemoteListStorageChain : public kit::Object, public VNTRemoteListStorage {
public:
    static kit::Ref<VNTRemoteListStorageChain> newStorageWithNext(kit::Ref<VNTRemoteListStorage> next) {
        return makeWithNext<VNTRemoteListStorageChain>(std::move(next));
    }

    kit::Ref<VNTRemoteListStorage> next() const;
    void setNext(kit::Ref<VNTRemoteListStorage> next);

    VNTRemoteListItems items() const override;
    void setItems(VNTRemoteListItems items) override;

protected:
    // A new stage of the given class with that next stage; each chain class's
    // newStorageWithNext makes its own kind through it.
    template <class Stage>
    static kit::Ref<Stage> makeWithNext(kit::Ref<VNTRemoteListStorage> next) {
        auto stage = kit::make<Stage>();
        stage->setNext(std::move(next));
        return stage;
    }

private:
    mutable std::mutex mutex_;
    kit::Ref<VNTRemoteListStorage> next_;
};
