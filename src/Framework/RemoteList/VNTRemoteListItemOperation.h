#pragma once

#include <map>
#include <mutex>
#include <string>

#include "Framework/RemoteList/VNTRemoteListOperation.h"

// An operation on one item of a list, and the registry of the operations of a list's items:
// by item ID, the last operation queued and the last operation failed. Each operation
// records itself in its own registry, its prototype's and the list's root (an instance of
// this class), so that a row can show its item's running upload and last error whatever
// kind of operation failed. The adapter hears of the operation when it is enqueued,
// succeeds, fails or is cancelled.
class VNTRemoteListItemOperation : public VNTRemoteListOperation {
public:
    using Item = kit::Ref<VNTRemoteListItem>;
    using Operation = kit::Ref<VNTRemoteListItemOperation>;

    // The item the operation works on, and the item as it was before (the temporary item
    // of an upload, the listed item of an update).
    Item item() const;
    void setItem(Item item);
    Item initialItem() const;
    void setInitialItem(Item item);

    void prepareCopy(const VNTTargetOperation& source) override;

    // Registry reads, from any thread.
    bool isQueuedOperationForItem(const Item& item) const;
    Operation lastQueuedOperationForItem(const Item& item) const;
    Operation lastFailedOperationForItem(const Item& item) const;
    kit::Ref<kit::Error> lastErrorForItem(const Item& item) const;
    // Registry writes, here and up the chain of ancestors.
    void assignQueuedOperation(const Operation& operation, const Item& item);
    void assignFailedOperation(const Operation& operation, const Item& item);
    // Removes the item's entry when it names the operation, so that an operation that ends
    // never takes away the entry of a later one for the same item; with no operation given
    // the entry goes whatever it names.
    void removeQueuedOperationForItem(const Item& item, const Operation& operation = nullptr);
    void removeFailedOperationForItem(const Item& item, const Operation& operation = nullptr);
    // Forgets every entry; a list clears its root and prototypes when it goes, since the
    // operations they name hold their prototypes.
    void clearRegistries();

    // Announces a change of the item's row to the updater.
    void updateCell();

    void operationEnqueued() override;
    void operationSuccessful() override;
    void operationFailed() override;
    void operationCompleted() override;
    // Tells the adapter (status "Discard"). An operation that has not started never runs and
    // one that has ended reports nothing more, so both leave the registries here.
    void cancel() override;

protected:
    kit::Ref<VNTTargetOperation> newInstance() const override { return kit::make<VNTRemoteListItemOperation>(); }
    void changeAdapter();
    // The success steps after the base event, with the queued entry taken from under the
    // given item.
    void settleSuccess(const Item& queuedItem);

private:
    // An operation's entry in its own registry is held weakly, so that it does not keep
    // itself alive.
    struct Entry {
        Operation strong;
        kit::WeakRef<VNTRemoteListItemOperation> self;
        Operation operation() const { return strong ? strong : self.lock(); }
    };
    using Registry = std::map<std::string, Entry>;
    enum class Kind { Queued, Failed };

    Registry& registry(Kind kind) { return kind == Kind::Queued ? queued_ : failed_; }
    const Registry& registry(Kind kind) const { return kind == Kind::Queued ? queued_ : failed_; }
    Operation lastOperation(Kind kind, const Item& item) const;
    void assign(Kind kind, const Operation& operation, const Item& item);
    void remove(Kind kind, const Item& item, const Operation& operation);
    kit::Ref<VNTRemoteListItemOperation> itemAncestor() const;

    mutable std::mutex mutex_;
    Item item_;
    Item initialItem_;
    Registry queued_;
    Registry failed_;
};
