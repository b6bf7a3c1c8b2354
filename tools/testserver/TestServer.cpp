/*
 * Ties the test server together: a temporary folder, the shared ServerState, the router over it
 * and an httplib server run by serving_. State and router live as long as the TestServer, while
 * start() makes the httplib server and stop() frees it. Accounts, content and faults can thus be
 * set up before start(), and records read after stop(). Most other methods pass straight through
 * to one of the stores in the state.
 */
#include "testserver/TestServer.h"

#include <httplib.h>

#include <csignal>
#include <cstdlib>
#include <mutex>
#include <system_error>

#include "testserver/ApiRouter.h"
#include "testserver/CertificateAuthority.h"
#include "testserver/ServerState.h"
#include "testserver/TestServerError.h"

namespace testserver {

namespace {

// mkdtemp replaces the X's in the pattern in place and makes the folder. An empty TMPDIR counts as
// unset. On failure the path is empty, which start() reports, since the constructor has no error
// to return.
std::filesystem::path makeFolder() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/vnt-testserver-XXXXXX";
    if (!mkdtemp(pattern.data())) return {};
    return pattern;
}

// Empty means that the API sits at the origin itself. Otherwise the path needs a leading slash and
// no trailing one, because it is appended to the origin and followed by "/" and a route: "/api/v1"
// passes, "/" and "api/v1" do not.
bool validApiPath(const std::string& path) {
    if (path.empty()) return true;
    if (path.front() != '/' || path.back() == '/') return false;
    for (char c : path) {
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '/' && c != '-' && c != '_' && c != '.') return false;
    }
    return true;
}

}  // namespace

// The router is built on the state, so the state is made first and, in the destructor, released
// last.
TestServer::TestServer(TestServerOptions options) : options_(std::move(options)), folder_(makeFolder()) {
    state_ = std::make_unique<ServerState>(options_.apiPath, folder_ / "uploads");
    router_ = std::make_unique<ApiRouter>(*state_);
}

// The server comes back not yet started, so the caller can still change it before calling start().
std::unique_ptr<TestServer> TestServer::httpsWithUser(const std::filesystem::path& certificateFolder,
                                                      const std::string& email, const std::string& password) {
    TestServerOptions options;
    options.https = true;
    options.certificateFolder = certificateFolder;
    auto server = std::make_unique<TestServer>(options);
    server->addUser(email, password);
    return server;
}

TestServer::~TestServer() {
    // The order matters: the serving thread must end before the router and state its handlers use
    // go away, and the folder with the uploads goes last.
    stop();
    router_.reset();
    state_.reset();
    std::error_code ignored;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
}

// Returns null on success. The checks come before anything is set up, and server_ is set only
// while the server runs, so after a failure start() can be called again.
kit::Ref<kit::Error> TestServer::start() {
    if (server_) return testServerError("The server is already running");
    if (folder_.empty()) return testServerError("Cannot make the server's temporary folder");
    if (!validApiPath(options_.apiPath)) return testServerError("Invalid API path " + options_.apiPath);

    // A client that goes away while an answer is written must not end the process.
    static std::once_flag ignorePipeSignals;
    // The signal setting belongs to the whole process, so once is enough for however many servers
    // a test makes.
    std::call_once(ignorePipeSignals, [] { std::signal(SIGPIPE, SIG_IGN); });

    if (options_.https) {
        CertificateAuthority authority;
        IssuedCertificate certificate;
        // A folder given in the options lies outside the temporary one by default, so its ca.pem
        // can outlast this server.
        const auto certificateFolder =
            options_.certificateFolder.empty() ? folder_ / "certificates" : options_.certificateFolder;
        std::error_code folderError;
        std::filesystem::create_directories(certificateFolder, folderError);
        const auto hostNames = options_.certificateForWrongHost ? std::vector<std::string>{"wrong-host.invalid"}
                                                                : std::vector<std::string>{"localhost"};
        const auto addresses =
            options_.certificateForWrongHost ? std::vector<std::string>{} : std::vector<std::string>{"127.0.0.1"};
        caFile_ = certificateFolder / "ca.pem";
        // The authority must be set up before it can issue, and ca.pem is what clients need to
        // check the issued certificate.
        if (auto error = authority.setUp()) return error;
        if (auto error = authority.issue(hostNames, addresses, certificate)) return error;
        if (auto error = authority.writeCertificate(caFile_)) return error;
        // OpenSSL takes its own references to the certificate and key, so the local objects may go
        // at the end of this block.
        server_ = std::make_unique<httplib::SSLServer>(certificate.certificate.get(), certificate.key.get());
    } else {
        server_ = std::make_unique<httplib::Server>();
    }
    // An SSLServer that could not take its certificate or key shows up here as invalid.
    if (!server_->is_valid()) {
        server_.reset();
        return testServerError("Cannot set up the HTTP server");
    }
    // The routes go in before the loop starts, so even the first request finds them.
    router_->install(*server_);
    if (auto error = serving_.start(*server_, options_.port, "The HTTP server")) {
        server_.reset();
        return error;
    }
    // With options_.port 0 the real port is known only after binding. It must be stored before the
    // next line, because origin() reads it from the state.
    state_->port = serving_.port();
    state_->content.setPublicOrigin(origin());
    listening_ = true;
    return nullptr;
}

// isRunning() turns false first, then the thread is joined, and only then is the server freed, as
// serving_ points to it. The state is kept, so a later start() finds the same accounts and
// records. Calling it twice does no harm.
void TestServer::stop() {
    if (!server_) return;
    listening_ = false;
    serving_.stop();
    server_.reset();
}

bool TestServer::isRunning() const { return listening_; }

// Zero until the first successful start; after stop() it keeps the last port.
int TestServer::port() const { return state_->port; }

std::string TestServer::origin() const {
    return std::string(options_.https ? "https" : "http") + "://127.0.0.1:" + std::to_string(port());
}

std::string TestServer::baseURL() const { return origin() + options_.apiPath; }

// Empty for plain HTTP, and for HTTPS until start() has chosen the place.
std::filesystem::path TestServer::caFilePath() const { return options_.https ? caFile_ : std::filesystem::path(); }

void TestServer::addUser(const std::string& email, const std::string& password) {
    addUser(email, password, AccountDirectory::defaultClientInfo());
}

void TestServer::addUser(const std::string& email, const std::string& password, nlohmann::json clientInfo) {
    state_->accounts.addUser(email, password, std::move(clientInfo));
}

std::string TestServer::issueApiKey(const std::string& email) { return state_->accounts.issueKey(email); }

std::string TestServer::keyLabel(const std::string& key) const { return state_->accounts.labelOfKey(key); }

bool TestServer::isKeyValid(const std::string& key) const { return state_->accounts.ownerOfKey(key).has_value(); }

void TestServer::setClientInfo(const std::string& email, nlohmann::json clientInfo) {
    state_->accounts.setClientInfo(email, std::move(clientInfo));
}

void TestServer::updateClientInfo(const std::string& email, const nlohmann::json& patch) {
    state_->accounts.updateClientInfo(email, patch);
}

nlohmann::json TestServer::clientInfo(const std::string& email) const { return state_->accounts.clientInfo(email); }

void TestServer::setSettings(nlohmann::json settings) { state_->features.setSettings(std::move(settings)); }

nlohmann::json TestServer::settings() const { return state_->features.settings(); }

void TestServer::announceWebSignIn(bool web, bool saml) { state_->features.announceWebSignIn(web, saml); }

std::vector<StoredAttachment> TestServer::attachments(const std::string& email) const {
    return state_->content.attachments(email);
}

std::optional<StoredAttachment> TestServer::attachment(const std::string& id) const {
    return state_->content.attachment(id);
}

// Sends the bytes through the upload store, which supplies the size, digests and path. If
// finishing or keeping the file fails, the attachment is still added, with size 0 and no digests
// or file. The result is what the content store returns, not the local record.
StoredAttachment TestServer::addAttachment(const std::string& email, const std::string& category,
                                           const std::string& filename, const std::string& bytes) {
    auto incoming = state_->uploads.newIncomingFile();
    incoming->write(bytes.data(), bytes.size());
    auto finished = incoming->finish();
    auto kept = finished ? state_->uploads.keepWhole(*finished) : std::nullopt;
    StoredAttachment attachment;
    attachment.owner = email;
    attachment.category = category;
    attachment.filename = filename;
    attachment.contentType = "application/octet-stream";
    if (kept) {
        attachment.size = kept->size;
        attachment.sha256 = kept->sha256;
        attachment.crc32 = kept->crc32;
        attachment.file = kept->path;
    }
    return state_->content.addAttachment(attachment);
}

nlohmann::json TestServer::addFileLink(const std::string& email, nlohmann::json fields) {
    return state_->content.addLink(email, std::move(fields));
}

std::vector<nlohmann::json> TestServer::fileLinks(const std::string& email) const {
    return state_->content.links(email);
}

nlohmann::json TestServer::addMessage(nlohmann::json message) { return state_->content.addMessage(std::move(message)); }

std::vector<nlohmann::json> TestServer::inbox(const std::string& email) const { return state_->content.inbox(email); }

std::vector<nlohmann::json> TestServer::sentMessages(const std::string& email) const {
    return state_->content.sent(email);
}

std::vector<nlohmann::json> TestServer::fileRequests(const std::string& email) const {
    return state_->content.fileRequests(email);
}

bool TestServer::hasPart(const std::string& email, const std::string& filename, int chunks, int chunk) const {
    return state_->uploads.hasPart(email, filename, chunks, chunk);
}

std::vector<RecordedRequest> TestServer::requests() const { return state_->recorder.requests(); }

std::vector<RecordedRequest> TestServer::requests(Endpoint endpoint) const {
    return state_->recorder.requests(endpoint);
}

// Reads a kept counter, so it avoids the copies that requests(endpoint) makes.
size_t TestServer::requestCount(Endpoint endpoint) const { return state_->recorder.count(endpoint); }

std::vector<UploadRecord> TestServer::uploads() const { return state_->recorder.uploads(); }

void TestServer::clearRecords() { state_->recorder.clear(); }

// The observer runs on the thread that records the request, with the recorder unlocked, so it may
// query the records but must guard its own data.
void TestServer::setRequestObserver(RequestRecorder::Observer observer) {
    state_->recorder.setObserver(std::move(observer));
}

void TestServer::failNext(int count, int status, std::string body, std::optional<Endpoint> only) {
    state_->faults.failNext(count, status, std::move(body), only);
}

void TestServer::dropConnectionDuringUpload(std::string filename, std::optional<int> chunk, uint64_t afterBytes) {
    state_->faults.dropDuringUpload(std::move(filename), chunk, afterBytes);
}

void TestServer::closeConnectionsAfter(int requests) { state_->connectionBudget.setRequestsPerConnection(requests); }

// Clears the fault injector only; the limit from closeConnectionsAfter() and the part settings
// stay.
void TestServer::clearFaults() { state_->faults.clear(); }

// The value is atomic, so a test may switch it while requests are being served.
void TestServer::answerPartsWith(PartAnswers answers) { state_->partAnswers = answers; }

void TestServer::assemblePartsWith(PartAssembly assembly) { state_->uploads.setAssembly(assembly); }

}  // namespace testserver
