#include "network/Transfer.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>

#include "network/ASCIICase.h"
#include "network/DefaultPorts.h"
#include "network/NetworkError.h"
#include "network/NetworkThread.h"
#include "network/Redaction.h"
#include "network/SecureUpgrade.h"
#include "network/TransportFailure.h"
#include "network/TrustSettings.h"

namespace kit {
namespace {

constexpr long kMaxRedirects = 16;
constexpr long kUploadBufferSize = 256 * 1024;

// Header texts go on the wire as they are: a line break inside one would start a header
// of the caller's choosing, so line breaks become spaces.
std::string singleLine(std::string text) {
    std::replace_if(text.begin(), text.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
    return text;
}

std::string trimmed(std::string_view text) {
    auto begin = text.find_first_not_of(" \t\r\n");
    if (begin == std::string_view::npos) {
        return {};
    }
    auto end = text.find_last_not_of(" \t\r\n");
    return std::string(text.substr(begin, end - begin + 1));
}

constexpr long kTemporaryRedirect = 307;
constexpr long kPermanentRedirect = 308;

// Scheme, host and port: what makes two URLs the same server.
struct Origin {
    std::string scheme;
    std::string host;
    long port = 0;
    bool explicitPort = false;
    bool operator==(const Origin& other) const {
        return scheme == other.scheme && host == other.host && port == other.port;
    }
};

using URLHandle = std::unique_ptr<CURLU, decltype(&curl_url_cleanup)>;

// The URL parsed, a relative one resolved against `base` when one is given.
URLHandle parsedURL(const std::string& url, const std::string& base = {}) {
    URLHandle handle(curl_url(), curl_url_cleanup);
    if (!handle || (!base.empty() && curl_url_set(handle.get(), CURLUPART_URL, base.c_str(), 0) != CURLUE_OK) ||
        curl_url_set(handle.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK) {
        return URLHandle(nullptr, curl_url_cleanup);
    }
    return handle;
}

std::optional<std::string> part(CURLU* url, CURLUPart which) {
    char* value = nullptr;
    if (curl_url_get(url, which, &value, 0) != CURLUE_OK || value == nullptr) {
        return std::nullopt;
    }
    std::string text(value);
    curl_free(value);
    return text;
}

std::optional<Origin> originOf(CURLU* url) {
    auto scheme = url ? part(url, CURLUPART_SCHEME) : std::nullopt;
    auto host = url ? part(url, CURLUPART_HOST) : std::nullopt;
    if (!scheme || !host) {
        return std::nullopt;
    }
    Origin origin{asciiLowercased(*scheme), asciiLowercased(*host)};
    if (auto port = part(url, CURLUPART_PORT)) {
        origin.port = std::strtol(port->c_str(), nullptr, 10);
        origin.explicitPort = true;
    } else {
        origin.port = DefaultPorts::forScheme(origin.scheme);
    }
    return origin;
}

}  // namespace

Transfer::Transfer(URLRequest request, std::chrono::milliseconds stallTimeout, std::uint64_t maximumBodySize,
                   ProgressHandler progress, FinishHandler finish)
    : request_(std::move(request)),
      url_(request_.URL() ? request_.URL()->absoluteString() : std::string()),
      stallTimeout_(stallTimeout),
      maximumBodySize_(maximumBodySize),
      progress_(std::move(progress)),
      finishHandler_(std::move(finish)) {}

Transfer::~Transfer() {
    // The body's reader waits for a rewind until it is stopped.
    if (streamedBody_) {
        streamedBody_->stop();
    }
    if (handle_ != nullptr) {
        curl_easy_cleanup(handle_);
    }
    curl_slist_free_all(headerList_);
    curl_slist_free_all(connectTo_);
}

void Transfer::start() { NetworkThread::shared().start(shared_from_this()); }

void Transfer::cancel() {
    if (!cancelled_.exchange(true)) {
        NetworkThread::shared().cancel(shared_from_this());
    }
}

std::string Transfer::describedURL() const { return Redaction::url(url_); }

CURL* Transfer::begin() {
    noteActivity();
    if (url_.empty()) {
        finish(NetworkError::make(kURLErrorBadURL, url_));
        return nullptr;
    }
    handle_ = curl_easy_init();
    if (handle_ == nullptr || !configure()) {
        finish(NetworkError::make(kURLErrorUnknown, url_, "the transfer could not be set up"));
        return nullptr;
    }
    if (auto stream = request_.HTTPBodyStream()) {
        streamedBody_ = std::make_shared<StreamedBody>(stream);
        std::weak_ptr<Transfer> weak = shared_from_this();
        streamedBody_->start([weak] {
            if (auto self = weak.lock()) {
                NetworkThread::shared().resumeBody(self);
            }
        });
    }
    return handle_;
}

bool Transfer::configure() {
    bool ok = true;
    auto set = [&](CURLoption option, auto value) { ok = ok && curl_easy_setopt(handle_, option, value) == CURLE_OK; };

    set(CURLOPT_URL, url_.c_str());
    // A URL without a port goes to its scheme's default port, which may have been changed.
    if (auto origin = originOf(parsedURL(url_).get()); origin && !origin->explicitPort && origin->port > 0) {
        set(CURLOPT_PORT, origin->port);
    }
    // So do the redirects: a connection to a standard port goes to the port that stands in for it.
    for (const auto& [scheme, standardPort] : {std::pair{"http", 80}, std::pair{"https", 443}}) {
        if (const int port = DefaultPorts::forScheme(scheme); port > 0 && port != standardPort) {
            const auto mapping = ":" + std::to_string(standardPort) + "::" + std::to_string(port);
            connectTo_ = curl_slist_append(connectTo_, mapping.c_str());
        }
    }
    if (connectTo_ != nullptr) {
        set(CURLOPT_CONNECT_TO, connectTo_);
    }
    set(CURLOPT_PROTOCOLS_STR, "http,https");
    // A redirect may not leave a secure connection for a plain one.
    bool secure = url_.size() >= 6 && equalsIgnoringASCIICase(url_.substr(0, 6), "https:");
    set(CURLOPT_REDIR_PROTOCOLS_STR, secure ? "https" : "http,https");
    set(CURLOPT_FOLLOWLOCATION, 1L);
    // libcurl drops the credentials when a redirect changes the scheme or port; the only
    // redirects followed stay on the request's host (see mayFollow), where they belong.
    set(CURLOPT_UNRESTRICTED_AUTH, 1L);
    set(CURLOPT_MAXREDIRS, kMaxRedirects);
    set(CURLOPT_NOSIGNAL, 1L);
    set(CURLOPT_TCP_KEEPALIVE, 1L);
    set(CURLOPT_ACCEPT_ENCODING, "");
    set(CURLOPT_ERRORBUFFER, errorText_);
    set(CURLOPT_PRIVATE, this);

    // The chain and the host name are always verified.
    set(CURLOPT_SSL_VERIFYPEER, 1L);
    set(CURLOPT_SSL_VERIFYHOST, 2L);
    trustedCertificates_ = TrustSettings::trustedCertificatesPEM();
    if (trustedCertificates_) {
        curl_blob blob{const_cast<char*>(trustedCertificates_->data()), trustedCertificates_->size(),
                       CURL_BLOB_NOCOPY};
        set(CURLOPT_CAINFO_BLOB, &blob);
    }

    set(CURLOPT_WRITEFUNCTION, &Transfer::onWrite);
    set(CURLOPT_WRITEDATA, this);
    set(CURLOPT_HEADERFUNCTION, &Transfer::onHeader);
    set(CURLOPT_HEADERDATA, this);
    set(CURLOPT_XFERINFOFUNCTION, &Transfer::onProgress);
    set(CURLOPT_XFERINFODATA, this);
    set(CURLOPT_NOPROGRESS, 0L);

    // Headers as given, but for the length, which libcurl writes from the body's size.
    std::optional<curl_off_t> declaredLength;
    for (const auto& [name, value] : request_.allHTTPHeaderFields()) {
        if (equalsIgnoringASCIICase(name, "Content-Length")) {
            curl_off_t length = 0;
            auto [end, failure] = std::from_chars(value.data(), value.data() + value.size(), length);
            if (failure == std::errc() && end == value.data() + value.size() && length >= 0) {
                declaredLength = length;
            }
            continue;
        }
        auto line = singleLine(name) + ": " + singleLine(value);
        headerList_ = curl_slist_append(headerList_, line.c_str());
    }
    // No "Expect: 100-continue" round trip before large bodies.
    headerList_ = curl_slist_append(headerList_, "Expect:");
    set(CURLOPT_HTTPHEADER, headerList_);

    const auto& method = request_.HTTPMethod();
    const auto& bytes = request_.HTTPBody();
    bool streamed = request_.HTTPBodyStream() != nullptr;
    expectedToSend_ = 0;
    // The method libcurl sends by itself for the kind of body; any other is named to it.
    std::string sentMethod;
    if (method == "HEAD") {
        set(CURLOPT_NOBODY, 1L);
        sentMethod = "HEAD";
    } else if (streamed) {
        set(CURLOPT_POST, 1L);
        set(CURLOPT_READFUNCTION, &Transfer::onRead);
        set(CURLOPT_READDATA, this);
        set(CURLOPT_SEEKFUNCTION, &Transfer::onSeek);
        set(CURLOPT_SEEKDATA, this);
        set(CURLOPT_PREREQFUNCTION, &Transfer::onPrerequest);
        set(CURLOPT_PREREQDATA, this);
        // Without a declared length the body goes in chunks.
        expectedToSend_ = declaredLength.value_or(-1);
        set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(expectedToSend_));
        set(CURLOPT_UPLOAD_BUFFERSIZE, kUploadBufferSize);
        sentMethod = "POST";
    } else if (bytes || method == "POST" || method == "PUT" || method == "PATCH") {
        expectedToSend_ = bytes ? static_cast<std::int64_t>(bytes->size()) : 0;
        set(CURLOPT_POST, 1L);
        set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(expectedToSend_));
        set(CURLOPT_POSTFIELDS, bytes ? bytes->data() : "");
        sentMethod = "POST";
    } else {
        set(CURLOPT_HTTPGET, 1L);
        sentMethod = "GET";
    }
    if (method != sentMethod) {
        set(CURLOPT_CUSTOMREQUEST, method.c_str());
    }
    return ok;
}

std::size_t Transfer::onRead(char* buffer, std::size_t size, std::size_t count, void* self) {
    auto* transfer = static_cast<Transfer*>(self);
    auto taken = transfer->streamedBody_->take(buffer, size * count);
    switch (taken.status) {
        case StreamedBody::TakeStatus::Bytes:
            transfer->noteActivity();
            transfer->bodyBytesTaken_ += static_cast<std::int64_t>(taken.count);
            return taken.count;
        case StreamedBody::TakeStatus::End:
            return 0;
        case StreamedBody::TakeStatus::NothingYet:
            transfer->bodyPaused_ = true;
            return CURL_READFUNC_PAUSE;
        case StreamedBody::TakeStatus::Failed:
            return CURL_READFUNC_ABORT;
    }
    return CURL_READFUNC_ABORT;
}

int Transfer::onSeek(void* self, curl_off_t offset, int origin) {
    auto* transfer = static_cast<Transfer*>(self);
    if (offset != 0 || origin != SEEK_SET || !transfer->streamedBody_) {
        return CURL_SEEKFUNC_CANTSEEK;
    }
    transfer->rewindBody();
    return CURL_SEEKFUNC_OK;
}

int Transfer::onPrerequest(void* self, char*, char*, int, int) {
    // libcurl sends a request again on a fresh connection when its kept-alive one turned out
    // closed; it asks for a rewind only once bytes went out, so bytes it took but never sent
    // would otherwise be missing from the body.
    auto* transfer = static_cast<Transfer*>(self);
    if (transfer->bodyBytesTaken_ > 0) {
        transfer->rewindBody();
    }
    return CURL_PREREQFUNC_OK;
}

void Transfer::rewindBody() {
    if (streamedBody_) {
        streamedBody_->rewind();
    }
    bodyBytesTaken_ = 0;
}

void Transfer::resumeBody() {
    if (bodyPaused_) {
        bodyPaused_ = false;
        curl_easy_pause(handle_, CURLPAUSE_CONT);
    }
}

std::size_t Transfer::onWrite(char* data, std::size_t size, std::size_t count, void* self) {
    auto* transfer = static_cast<Transfer*>(self);
    transfer->noteActivity();
    if (transfer->outcome_.body.size() + size * count > transfer->maximumBodySize_) {
        transfer->refusal_ = NetworkError::make(kURLErrorDataLengthExceedsMaximum, transfer->url_,
                                                "the answer exceeds " + std::to_string(transfer->maximumBodySize_) +
                                                    " bytes");
        return 0;  // libcurl ends the exchange
    }
    transfer->outcome_.body.append(data, size * count);
    return size * count;
}

std::size_t Transfer::onHeader(char* data, std::size_t size, std::size_t count, void* self) {
    auto* transfer = static_cast<Transfer*>(self);
    transfer->noteActivity();
    std::string_view line(data, size * count);
    if (line.rfind("HTTP/", 0) == 0) {
        // A new answer begins (after a redirect or an interim answer): only the last counts.
        transfer->outcome_.headers.clear();
        transfer->answerStatus_ = 0;
        if (auto space = line.find(' '); space != std::string_view::npos) {
            std::from_chars(line.data() + space + 1, line.data() + line.size(), transfer->answerStatus_);
        }
    } else if (auto colon = line.find(':'); colon != std::string_view::npos) {
        auto name = trimmed(line.substr(0, colon));
        auto value = trimmed(line.substr(colon + 1));
        bool redirect = transfer->answerStatus_ >= 300 && transfer->answerStatus_ < 400;
        if (redirect && equalsIgnoringASCIICase(name, "Location") && !transfer->mayFollow(value)) {
            return 0;  // libcurl ends the exchange instead of following
        }
        transfer->outcome_.headers.emplace_back(std::move(name), std::move(value));
    }
    return size * count;
}

bool Transfer::hasBody() const {
    const auto& method = request_.HTTPMethod();
    return request_.HTTPBodyStream() || request_.HTTPBody() || method == "POST" || method == "PUT" ||
           method == "PATCH";
}

bool Transfer::mayFollow(std::string_view location) {
    char* effective = nullptr;
    curl_easy_getinfo(handle_, CURLINFO_EFFECTIVE_URL, &effective);
    const std::string current = effective != nullptr ? effective : url_;
    auto target = parsedURL(std::string(location), current);
    auto targetText = target ? part(target.get(), CURLUPART_URL) : std::nullopt;
    // Each step is weighed against where the request is now, so a step back from HTTPS to
    // plain HTTP after an upgrade is a change of server like any other.
    auto from = originOf(parsedURL(current).get());
    auto to = originOf(target.get());
    const auto where = " (to " + targetText.value_or(std::string(location)) + ")";
    auto fromURL = URL::URLWithString(current);
    auto toURL = targetText ? URL::URLWithString(*targetText) : std::nullopt;
    const bool upgrade = fromURL && toURL && SecureUpgrade::isSameHostUpgrade(*fromURL, *toURL);
    if (!from || !to || (!(*from == *to) && !upgrade)) {
        refusal_ = NetworkError::make(kURLErrorRedirectRefused, url_, "redirect to another server refused" + where);
        return false;
    }
    // A body goes to no other server than the one it was sent to, not even the same host's
    // HTTPS: where a moved request's body goes is the caller's decision.
    if (hasBody() && !(*from == *to)) {
        refusal_ = NetworkError::make(kURLErrorRedirectRefused, url_,
                                      "redirect refused: a body is not sent on to another address" + where);
        return false;
    }
    if (streamedBody_) {
        refusal_ = NetworkError::make(kURLErrorRedirectRefused, url_,
                                      "redirect refused: a streamed body cannot be sent again" + where);
        return false;
    }
    // Only 307 and 308 send the body again as it was; the others would drop it.
    if (hasBody() && answerStatus_ != kTemporaryRedirect && answerStatus_ != kPermanentRedirect) {
        refusal_ = NetworkError::make(kURLErrorRedirectRefused, url_,
                                      "redirect refused: it would drop the request's body" + where);
        return false;
    }
    return true;
}

int Transfer::onProgress(void* self, curl_off_t downloadTotal, curl_off_t downloaded, curl_off_t,
                         curl_off_t uploaded) {
    auto* transfer = static_cast<Transfer*>(self);
    // libcurl counts the framing of a chunked body too; the caller wants the body's bytes.
    std::int64_t sent = transfer->streamedBody_ ? transfer->bodyBytesTaken_ : uploaded;
    if (sent == transfer->lastSent_ && downloaded == transfer->lastReceived_) {
        return 0;
    }
    transfer->lastSent_ = sent;
    transfer->lastReceived_ = downloaded;
    if (transfer->progress_) {
        transfer->progress_(sent, transfer->expectedToSend_, downloaded, downloadTotal > 0 ? downloadTotal : -1);
    }
    return 0;
}

bool Transfer::hasStalled(std::chrono::steady_clock::time_point now) const {
    return now - lastActivity_ > stallTimeout_;
}

bool Transfer::mayTryOnFreshConnection(CURLcode result) const {
    if (triedFreshConnection_ || refusal_ || cancelled_.load() ||
        (result != CURLE_SEND_ERROR && result != CURLE_RECV_ERROR && result != CURLE_GOT_NOTHING)) {
        return false;
    }
    long newConnections = 1;
    long headerBytes = 1;
    curl_easy_getinfo(handle_, CURLINFO_NUM_CONNECTS, &newConnections);
    curl_easy_getinfo(handle_, CURLINFO_HEADER_SIZE, &headerBytes);
    return newConnections == 0 && headerBytes == 0 && outcome_.body.empty();
}

void Transfer::prepareFreshAttempt() {
    triedFreshConnection_ = true;
    curl_easy_setopt(handle_, CURLOPT_FRESH_CONNECT, 1L);
    outcome_ = Outcome();
    answerStatus_ = 0;
    errorText_[0] = '\0';
    bodyPaused_ = false;
    lastSent_ = -1;
    lastReceived_ = -1;
    rewindBody();
    noteActivity();
}

bool Transfer::complete(CURLcode result) {
    if (mayTryOnFreshConnection(result)) {
        prepareFreshAttempt();
        return true;
    }
    long status = 0;
    curl_easy_getinfo(handle_, CURLINFO_RESPONSE_CODE, &status);
    outcome_.statusCode = status;
    if (char* effective = nullptr; curl_easy_getinfo(handle_, CURLINFO_EFFECTIVE_URL, &effective) == CURLE_OK &&
                                   effective != nullptr) {
        outcome_.url = effective;
    }
    if (refusal_) {
        finish(refusal_);
    } else if (result == CURLE_OK) {
        finish(nullptr);
    } else if (result == CURLE_ABORTED_BY_CALLBACK && streamedBody_ && streamedBody_->error()) {
        // The body stream failed: its own error tells what went wrong with the file.
        finish(streamedBody_->error());
    } else {
        finish(NetworkError::make(TransportFailure::urlErrorCode(result), url_, errorText_[0] != '\0' ? errorText_ : curl_easy_strerror(result)));
    }
    return false;
}

void Transfer::abort(Ref<Error> error) { finish(std::move(error)); }

void Transfer::finish(Ref<Error> error) {
    if (finished_) {
        return;
    }
    finished_ = true;
    if (streamedBody_) {
        streamedBody_->stop();
    }
    if (handle_ != nullptr) {
        curl_easy_cleanup(handle_);
        handle_ = nullptr;
    }
    outcome_.error = std::move(error);
    if (outcome_.url.empty()) {
        outcome_.url = url_;
    }
    auto handler = std::move(finishHandler_);
    finishHandler_ = nullptr;
    progress_ = nullptr;
    if (handler) {
        handler(std::move(outcome_));
    }
}

}  // namespace kit
