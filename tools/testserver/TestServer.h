#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "foundation/Error.h"
#include "testserver/Endpoint.h"
#include "testserver/PartAnswers.h"
#include "testserver/PartAssembly.h"
#include "testserver/RecordedRequest.h"
#include "testserver/RequestRecorder.h"
#include "testserver/ServingThread.h"
#include "testserver/StoredAttachment.h"
#include "testserver/TestServerOptions.h"
#include "testserver/UploadRecord.h"

namespace httplib {
class Server;
}

namespace testserver {

class ApiRouter;
struct ServerState;

// A local server that speaks the client's API on 127.0.0.1, over HTTP or HTTPS, with its data
// in memory and uploaded files on disk in a folder of its own (removed with the server). Tests
// run it in-process: they add users, set what each account may do, arm faults, and afterwards
// read what the server received. start() and stop() belong to the thread that owns the server;
// every other method may be called from any thread, also while requests are served.
class TestServer {
public:
    explicit TestServer(TestServerOptions options = {});
    // An HTTPS server, its certificates in the folder, with one account; not yet started.
    static std::unique_ptr<TestServer> httpsWithUser(const std::filesystem::path& certificateFolder,
                                                     const std::string& email, const std::string& password);
    ~TestServer();
    TestServer(const TestServer&) = delete;
    TestServer& operator=(const TestServer&) = delete;

    // Listens and serves on a thread of its own; answers an error when it cannot.
    kit::Ref<kit::Error> start();
    // Stops listening and waits for the requests in progress.
    void stop();
    bool isRunning() const;

    int port() const;
    // "http://127.0.0.1:PORT" or "https://127.0.0.1:PORT".
    std::string origin() const;
    // The origin followed by the API path: the server path a client signs in to.
    std::string baseURL() const;
    // The PEM file of the CA that signed the server certificate; empty for HTTP.
    std::filesystem::path caFilePath() const;

    // Users. A user added without client info gets AccountDirectory::defaultClientInfo().
    void addUser(const std::string& email, const std::string& password);
    void addUser(const std::string& email, const std::string& password, nlohmann::json clientInfo);
    // A new API key for the user, as a sign-in would issue.
    std::string issueApiKey(const std::string& email);
    // The name of a key in recorded requests ("key-2"), "invalid" for an unknown key.
    std::string keyLabel(const std::string& key) const;
    bool isKeyValid(const std::string& key) const;
    void setClientInfo(const std::string& email, nlohmann::json clientInfo);
    // Sets the given keys of the client info; a null value removes its key.
    void updateClientInfo(const std::string& email, const nlohmann::json& patch);
    nlohmann::json clientInfo(const std::string& email) const;

    // Server features ("settings").
    void setSettings(nlohmann::json settings);
    nlohmann::json settings() const;
    // Announces the server's own web sign-in page and, with `saml`, its SAML login and logout.
    void announceWebSignIn(bool web, bool saml);

    // Stored content.
    std::vector<StoredAttachment> attachments(const std::string& email) const;
    std::optional<StoredAttachment> attachment(const std::string& id) const;
    StoredAttachment addAttachment(const std::string& email, const std::string& category, const std::string& filename,
                                   const std::string& bytes);
    nlohmann::json addFileLink(const std::string& email, nlohmann::json fields = nlohmann::json::object());
    std::vector<nlohmann::json> fileLinks(const std::string& email) const;
    // A message as given ("sender", "recipients", ...), with an id and creation time added.
    nlohmann::json addMessage(nlohmann::json message);
    std::vector<nlohmann::json> inbox(const std::string& email) const;
    std::vector<nlohmann::json> sentMessages(const std::string& email) const;
    std::vector<nlohmann::json> fileRequests(const std::string& email) const;
    bool hasPart(const std::string& email, const std::string& filename, int chunks, int chunk) const;

    // What the server received.
    std::vector<RecordedRequest> requests() const;
    std::vector<RecordedRequest> requests(Endpoint endpoint) const;
    size_t requestCount(Endpoint endpoint) const;
    std::vector<UploadRecord> uploads() const;
    void clearRecords();
    // Called on a server thread for every request once it is answered.
    void setRequestObserver(RequestRecorder::Observer observer);

    // Faults. The next `count` requests (of one endpoint, when given) get this status and body.
    void failNext(int count, int status, std::string body, std::optional<Endpoint> only = std::nullopt);
    // The next upload of that file (that part; the whole file when no part is given) loses its
    // connection after `afterBytes` bytes of its body.
    void dropConnectionDuringUpload(std::string filename, std::optional<int> chunk, uint64_t afterBytes);
    // From now on every connection is closed after it carried that many requests, without
    // telling the client: the next request sent on it is dropped with the connection (see
    // ConnectionBudget). 0 keeps connections open again.
    void closeConnectionsAfter(int requests);
    void clearFaults();
    // How parts that do not complete their file are answered from now on.
    void answerPartsWith(PartAnswers answers);
    // How the parts of a file are joined and listed from now on.
    void assemblePartsWith(PartAssembly assembly);

private:
    TestServerOptions options_;
    std::filesystem::path folder_;
    std::unique_ptr<ServerState> state_;
    std::unique_ptr<ApiRouter> router_;
    std::unique_ptr<httplib::Server> server_;
    ServingThread serving_;
    std::atomic<bool> listening_{false};
    std::filesystem::path caFile_;
};

}  // namespace testserver
