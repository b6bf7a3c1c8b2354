#pragma once

#include <any>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "Common/API/Message/VNTMessage.h"
#include "Common/API/VNTApiGetOperation.h"
#include "Framework/RemoteList/VNTRemoteListItemsSource.h"

// A GET of one of the account's message lists, at most `limit` messages when a limit is
// given (the newest ones) and the whole list otherwise. The reply's messages become `result`
// in the server's order and `dictionary` by ID. Refused before it is sent when the loaded
// client info does not allow messages (error 1200). Subclasses name the list.
class VNTMessageList : public VNTApiGetOperation, public VNTRemoteListItemsSource {
public:
    using Messages = std::vector<kit::Ref<VNTMessage>>;
    using Dictionary = std::map<std::string, kit::Ref<VNTMessage>>;
    // A message list class, as the list operations ask for it: makes a request of that
    // class with the given limit (0 for none).
    using Class = kit::Ref<VNTMessageList> (*)(std::int64_t limit);

    explicit VNTMessageList(std::int64_t limit = 0) : limit_(limit) {}

    // A request of the class with the limit (0 for none).
    template <class List>
    static kit::Ref<VNTMessageList> newWithLimit(std::int64_t limit) {
        return kit::make<List>(limit);
    }

    // The path below the account's server path and the reply's key of the messages; empty here.
    virtual std::string messageListPath() const { return {}; }
    virtual std::string messagesKey() const { return {}; }

    // Builds the URL from the subclass's path and the limit, then the base.
    void postInit() override;

    // One table for this class and its subclasses, empty until the application fills it.
    static VNTApiSerializerTable& serializers();
    VNTApiSerializerTable* classSerializers() const override { return &serializers(); }

    void validateSelf(kit::Ref<kit::Error>* error) override;
    void successfulWithResponse(const std::any& responseObject) override;

    VNTRemoteListItems remoteListItems() const override;

    // Empty until the request succeeded.
    Messages result() const;
    Dictionary dictionary() const;

protected:
    kit::Ref<VNTApiOperation> newInstance() const override { return kit::make<VNTMessageList>(); }

private:
    const std::int64_t limit_;
    mutable std::mutex mutex_;
    bool answered_ = false;
    Messages result_;
    Dictionary dictionary_;
};
