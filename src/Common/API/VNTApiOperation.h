#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "Common/API/VNTApiFormat.h"
#include "Common/API/VNTApiSerializerTable.h"
#include "Common/Utilities/Operation/VNTHttpOperation.h"
#include "Framework/VNTApiOperationProtocol.h"
#include "foundation/URL.h"

class VNTApi;

// One call to the server's API. The verb subclasses fix the method, the request classes the
// path and their serializers (looked up by class in its serializer table when the request is
// made). The request is framed when it starts: the API key, read then (the account's only
// when the request is for the account's server), goes into a Basic
// authorization header (key and "x") and, except for a few requests, an "api_key" parameter;
// a JSON body replaces the form body. The end is reported to the subclass on the main thread,
// where a 401 or 403 answer to a request sent with the account's key signs the account out.
class VNTApiOperation : public VNTHttpOperation, public VNTApiOperationProtocol {
public:
    using ProgressBlock = VNTApiOperationProtocol::ProgressBlock;
    using TokenGetter = std::function<std::string()>;
    using RequestBlock =
        std::function<std::optional<kit::URLRequest>(const kit::Ref<kit::HTTPSessionManager>&, kit::Ref<kit::Error>*)>;

    // What a request is made of. Without a format the request takes a copy of the API's
    // format carrying its class's serializers.
    struct Arguments {
        std::string urlString;
        std::any data;
        nlohmann::json params;
        RequestBlock request;
        kit::Ref<VNTApiFormat> format;
    };
    static Arguments URLString(std::string urlString, std::any data = {}, nlohmann::json params = nullptr,
                               RequestBlock request = {});
    // The account's server path (read now) joined with the relative path by one "/".
    static Arguments URLPath(const std::string& path, std::any data = {}, nlohmann::json params = nullptr,
                             RequestBlock request = {});

    VNTApiOperation() = default;
    explicit VNTApiOperation(Arguments arguments);
    void postInit() override;

    // The request classes' serializers; this class has none.
    virtual VNTApiSerializerTable* classSerializers() const { return nullptr; }

    virtual std::string requestMethod() const { return {}; }
    std::string urlString() const;
    void setUrlString(std::string urlString);
    std::string requestUrlString() const;
    kit::Ref<VNTApiFormat> format() const;
    void setFormat(kit::Ref<VNTApiFormat> format);
    // The key to send; by default the account's key when the request is framed.
    TokenGetter tokenGetter() const;
    void setTokenGetter(TokenGetter getter);
    nlohmann::json params() const;
    void setParams(nlohmann::json params);
    std::any data() const;
    void setData(std::any data);
    RequestBlock requestBlock() const;
    void setRequestBlock(RequestBlock block);
    kit::Ref<VNTApi> api() const;

    // Hooks, on the main thread at the end.
    virtual void successfulWithResponse(const std::any& responseObject) {}
    virtual void failedWithError(const kit::Ref<kit::Error>& error) {}
    virtual std::optional<kit::URL> createURL();

    std::optional<kit::URLRequest> createRequest(kit::Ref<kit::Error>* error) override;
    kit::Ref<kit::URLCache> cache() const override;
    void operationSuccessful() override;
    void operationFailed() override;

    // What target operations drive.
    void validateSelf(kit::Ref<kit::Error>* error) override {}
    void enqueue() override;
    kit::Ref<VNTAsyncOperation> waitUntilCompleted() override { return VNTHttpOperation::waitUntilCompleted(); }
    kit::Ref<kit::Error> error() const override { return VNTHttpOperation::error(); }
    using VNTHttpOperation::operationProgress;
    ProgressBlock operationProgress() const override { return VNTHttpOperation::operationProgress(); }
    void setOperationProgress(ProgressBlock block) override {
        VNTHttpOperation::setOperationProgress(std::move(block));
    }
    std::shared_ptr<const kit::URLRequest> request() const override { return VNTHttpOperation::request(); }
    std::shared_ptr<const kit::HTTPURLResponse> response() const override { return VNTHttpOperation::response(); }
    kit::Ref<VNTApiOperationProtocol> copy() const override;
    void cancel() override { VNTHttpOperation::cancel(); }

protected:
    // An empty request of the same class; every subclass answers its own class.
    virtual kit::Ref<VNTApiOperation> newInstance() const;

private:
    kit::Ref<VNTApiFormat> lookUpFormat() const;

    mutable std::mutex mutex_;
    std::string urlString_;
    std::string requestUrlString_;
    kit::Ref<VNTApiFormat> format_;
    TokenGetter tokenGetter_;
    nlohmann::json params_;
    std::any data_;
    RequestBlock requestBlock_;
    // The account's sign-in whose key the request was framed with, when it was the account's.
    std::optional<std::uint64_t> accountGeneration_;
};
