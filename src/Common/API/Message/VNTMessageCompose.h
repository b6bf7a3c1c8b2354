#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "Common/API/Message/VNTMessage.h"
#include "Common/API/NSMutableDictionary+VantoraCommon_Message.h"
#include "Common/API/VNTApiPostOperation.h"

// The message send request: POST "message" with the recipients, texts, attachment ids and the
// settings the account may change. Before anything is sent it checks the settings against the
// account's rights in the loaded client info. On success `result` is the sent message: the
// server's reply laid over what the client knows itself (sender, time, texts).
class VNTMessageCompose : public VNTApiPostOperation {
public:
    using VNTApiPostOperation::VNTApiPostOperation;

    // A request for the path "message" whose data are the settings with the addresses, the
    // texts and the attachments callback stored over any entries of the same names.
    static kit::Ref<VNTMessageCompose> newMessageWithRecipients(const std::vector<std::string>& recipients,
                                                                const std::vector<std::string>& ccs,
                                                                const std::vector<std::string>& bccs,
                                                                const std::string& subject,
                                                                const std::string& messageText,
                                                                VNTMessageAttachmentsFunc attachments,
                                                                const VNTMessageSettings& settings);

    static VNTApiSerializerTable& serializers();
    VNTApiSerializerTable* classSerializers() const override { return &serializers(); }

    // Messages must be enabled, and every setting the message holds must be one the account
    // may change or use; the first failing check gives the error. Nothing is checked while no
    // client info is loaded: the API queue loads it before the request is framed, and the
    // request checks again then.
    void validateSelf(kit::Ref<kit::Error>* error) override;
    void successfulWithResponse(const std::any& responseObject) override;
    // A copy sends the same message with the same settings.
    kit::Ref<VNTApiOperationProtocol> copy() const override;

    // The settings as sent.
    VNTMessageSettings source() const;
    void setSource(VNTMessageSettings source);
    // The sent message; none until the request succeeded.
    kit::Ref<VNTMessage> result() const;

protected:
    kit::Ref<VNTApiOperation> newInstance() const override { return kit::make<VNTMessageCompose>(); }

private:
    mutable std::mutex mutex_;
    VNTMessageSettings source_;
    kit::Ref<VNTMessage> result_;
};
