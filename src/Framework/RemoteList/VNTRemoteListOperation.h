#pragma once

#include <mutex>
#include <optional>
#include <string>

#include "Framework/RemoteList/VNTRemoteListStorage.h"
#include "Framework/RemoteList/VNTRemoteListStorageAdapterProtocol.h"
#include "Framework/RemoteList/VNTRemoteListUpdater.h"
#include "Framework/VNTTargetOperation.h"

// Base of every operation that changes a remote list: a load, an upload, an update or a
// removal. A list keeps one prototype per kind and runs copies of it; each copy builds its
// own requests in setupAPI, so nothing of a source's requests is copied, not even for a
// retry. Every state change is handed to the list's adapter, which rewrites the list's
// items; row changes are announced to the list's updater.
class VNTRemoteListOperation : public VNTTargetOperation {
public:
    // The kind by which list models recognise the operation ("Load", "Upload", ...); none
    // for the base.
    virtual std::optional<std::string> operationName() const { return std::nullopt; }

    // Hook: adds the operation's requests and sets what they need (items source, status
    // token, item). The list calls it on each copy before enqueueing it, and a retry copy
    // calls it while it is made. Overrides call the base first.
    virtual void setupAPI() {}
    // Hook: the operation becomes a list's prototype. Overrides call the base first.
    virtual void setupAsRoot();
    bool isPrototype() const { return prototype_.load(); }

    // The base copy, then the source's updater, adapter and storage; the ancestor is the
    // source when it is a prototype, else the source's own ancestor, so that the registry
    // chain always runs copy, prototype, list root and never through an earlier copy.
    void prepareCopy(const VNTTargetOperation& source) override;
    // The base, then setupAPI: the retry runs freshly built requests.
    void prepareRetryCopy(const VNTTargetOperation& source) override;
    // Takes nothing: the requests of every copy come from its setupAPI.
    void prepareCopyOperations(const VNTTargetOperation& source) override {}

    kit::Ref<VNTRemoteListStorageAdapterProtocol> adapter() const;
    void setAdapter(const kit::Ref<VNTRemoteListStorageAdapterProtocol>& adapter);
    kit::Ref<VNTRemoteListStorage> storage() const;
    void setStorage(const kit::Ref<VNTRemoteListStorage>& storage);
    kit::Ref<VNTRemoteListUpdater> ui() const;
    void setUi(const kit::Ref<VNTRemoteListUpdater>& ui);
    // The operation this one was copied from (a prototype); a prototype's ancestor is the
    // list's root item operation. Held strongly.
    kit::Ref<VNTRemoteListOperation> ancestor() const;
    void setAncestor(kit::Ref<VNTRemoteListOperation> ancestor);

protected:
    kit::Ref<VNTTargetOperation> newInstance() const override { return kit::make<VNTRemoteListOperation>(); }

private:
    mutable std::mutex mutex_;
    kit::WeakRef<VNTRemoteListStorageAdapterProtocol> adapter_;
    kit::WeakRef<VNTRemoteListStorage> storage_;
    kit::WeakRef<VNTRemoteListUpdater> ui_;
    kit::Ref<VNTRemoteListOperation> ancestor_;
    std::atomic<bool> prototype_{false};
};
