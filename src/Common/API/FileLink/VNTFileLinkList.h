#pragma once

#include <cstdint>
#include <mutex>

#include "Common/API/FileLink/VNTFileLink.h"
#include "Common/API/VNTApiGetOperation.h"
#include "Framework/RemoteList/VNTRemoteListItemsSource.h"

// The user's file links: GET "link" below the account's server path, with the parameter
// "limit" when a limit is set. Its result is the links in the server's order; none until it
// has succeeded.
class VNTFileLinkList : public VNTApiGetOperation, public VNTRemoteListItemsSource {
public:
    using VNTApiGetOperation::VNTApiGetOperation;

    // A limit of 0 sends no parameters.
    static kit::Ref<VNTFileLinkList> newWithLimit(std::int64_t limit);
    static kit::Ref<VNTFileLinkList> newList() { return newWithLimit(0); }

    // Empty until the application installs VNTFileLinkListJsonSerializer at launch.
    static VNTApiSerializerTable& serializers();
    VNTApiSerializerTable* classSerializers() const override { return &serializers(); }

    // The inherited check, then file links allowed (1100); nothing with no client info loaded.
    void validateSelf(kit::Ref<kit::Error>* error) override;
    // Keeps the serializer's links: an array of links, or the "links" of an answer object.
    void successfulWithResponse(const std::any& responseObject) override;

    std::optional<VNTFileLink::Links> result() const;
    void setResult(std::optional<VNTFileLink::Links> result);
    VNTRemoteListItems remoteListItems() const override;

protected:
    kit::Ref<VNTApiOperation> newInstance() const override { return kit::make<VNTFileLinkList>(); }

private:
    mutable std::mutex mutex_;
    std::optional<VNTFileLink::Links> result_;
};
