#pragma once

#include <mutex>
#include <optional>
#include <vector>

#include <nlohmann/json.hpp>

#include "Common/API/VNTApiGetOperation.h"

// The request for the account's client info: GET "account", whose "user" object tells what
// the account may do. Its result leaves out "version_numeric", which is kept apart for the
// server-version check of the sign-in.
class VNTClientInfo : public VNTApiGetOperation {
public:
    using VNTApiGetOperation::VNTApiGetOperation;

    // For the account's server path.
    static kit::Ref<VNTClientInfo> clientInfo();
    // For the server at that API URL ("account" appended), as the sign-in asks before the
    // account is stored.
    static kit::Ref<VNTClientInfo> clientInfoWithServerURL(const std::string& serverURL);

    static VNTApiSerializerTable& serializers();
    VNTApiSerializerTable* classSerializers() const override { return &serializers(); }

    // Registers the permission errors of the client info, once per process.
    static void _setup();

    void successfulWithResponse(const std::any& responseObject) override;
    void operationCompleted() override;

    // The client info; none until the request succeeded with an object.
    std::optional<nlohmann::json> result() const;
    bool hasResult() const;
    // "version_numeric" as the server sent it; null when it sent none.
    nlohmann::json serverVersion() const;

    // Ends this request, which was not queued because another one was, together with that
    // one and with its outcome, so that nothing waiting on it waits for ever.
    void followOutcomeOf(const kit::Ref<VNTClientInfo>& leader);

protected:
    kit::Ref<VNTApiOperation> newInstance() const override { return kit::make<VNTClientInfo>(); }

private:
    void takeOutcomeOf(const VNTClientInfo& leader);

    mutable std::mutex mutex_;
    std::optional<nlohmann::json> result_;
    nlohmann::json serverVersion_;
    bool outcomeKnown_ = false;
    std::vector<kit::Ref<VNTClientInfo>> followers_;
};
