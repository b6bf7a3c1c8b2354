#pragma once

#include <mutex>
#include <string>

#include "Common/API/VNTClientInfo.h"
#include "Common/API/VNTRetrieveApiKey.h"
#include "Framework/VNTTargetOperation.h"

// The password sign-in as one task: the login request, then the client-info request with the
// key the login brought. Only when both succeeded, and the server is recent enough, is the
// account stored (key in the keychain, server path with the scheme choice, user name).
//
// With the automatic scheme choice a failed HTTPS sign-in may be tried once more over plain
// HTTP, but only when the server refused the connection outright and is not known to speak
// HTTPS; a broken handshake, a certificate or host-name failure is never retried in the
// clear. A successful HTTPS sign-in makes its host known to speak HTTPS.
class VNTTargetAuthOperation : public VNTTargetOperation {
public:
    static kit::Ref<VNTTargetAuthOperation> targetAuthOperation(const std::string& apiUrlString,
                                                                bool apiUrlSchemeAutoSelect,
                                                                const std::string& username,
                                                                const std::string& password);

    // The server-version check on the client info the sign-in fetched.
    kit::Ref<kit::Error> validateResult() override;
    // Stores the account, then reports success.
    void operationSuccessful() override;

    void prepareCopy(const VNTTargetOperation& source) override;
    void prepareCopyOperations(const VNTTargetOperation& source) override;

    // Whether this failed task may be tried again over HTTP (see above).
    bool shouldRetryOverHTTP() const;
    // The same sign-in for the API URL with the scheme "http", for the same controller; none
    // when this task may not be retried so.
    kit::Ref<VNTTargetAuthOperation> operationForHTTPRetry() const;
    // Whether the error says that the connection was refused outright.
    static bool isConnectionRefused(const kit::Ref<kit::Error>& error);

    kit::Ref<VNTRetrieveApiKey> retriveApiKey() const;
    kit::Ref<VNTClientInfo> clientInfo() const;
    std::string apiUrlString() const;
    bool apiUrlSchemeAutoSelect() const;
    std::string username() const;

protected:
    kit::Ref<VNTTargetOperation> newInstance() const override { return kit::make<VNTTargetAuthOperation>(); }

private:
    // Makes the pair this task's requests: the client info asks the login for its key.
    void setRequests(const kit::Ref<VNTRetrieveApiKey>& login, const kit::Ref<VNTClientInfo>& info);

    mutable std::mutex mutex_;
    kit::Ref<VNTRetrieveApiKey> retriveApiKey_;
    kit::Ref<VNTClientInfo> clientInfo_;
    std::string apiUrlString_;
    bool apiUrlSchemeAutoSelect_ = false;
    std::string username_;
};
