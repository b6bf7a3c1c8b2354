#pragma once

#include <curl/curl.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "foundation/Error.h"
#include "foundation/URLRequest.h"
#include "network/StreamedBody.h"

namespace kit {

// One HTTP exchange on a libcurl easy handle. Made and started on any thread; everything
// else runs on the network thread, which owns the handle. The body of the request is sent
// from its bytes or pulled from its stream; the answer is collected in memory, up to a
// limit. Redirects are followed only on the request's own server (scheme, host and port, or
// its same-host move to HTTPS), and only where the body goes again as it was: a request with
// bytes only on 307 and 308 to its own server, a streamed one never, and no body to the
// same host's HTTPS either.
class Transfer : public std::enable_shared_from_this<Transfer> {
public:
    struct Outcome {
        long statusCode = 0;  // 0 when no answer arrived
        std::string url;      // where the answer came from, after redirects
        URLRequest::HeaderFields headers;
        std::string body;
        Ref<Error> error;
    };
    // Bytes sent and expected to send, received and expected to receive (-1: unknown).
    using ProgressHandler = std::function<void(std::int64_t, std::int64_t, std::int64_t, std::int64_t)>;
    using FinishHandler = std::function<void(Outcome)>;

    // `stallTimeout`: the exchange fails as timed out when no byte moves either way for that
    // long, from connecting to the last byte of the answer. `maximumBodySize`: the largest
    // answer body, after decompression, that is kept; a larger one fails the exchange.
    Transfer(URLRequest request, std::chrono::milliseconds stallTimeout, std::uint64_t maximumBodySize,
             ProgressHandler progress, FinishHandler finish);
    ~Transfer();
    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;

    // Any thread. Starting hands the exchange to the network thread; cancelling ends it with
    // the cancellation error unless it has finished already.
    void start();
    void cancel();
    bool isCancelled() const { return cancelled_.load(); }

    // The network thread's side.
    // Makes the easy handle, or finishes with an error and answers none.
    CURL* begin();
    CURL* handle() const { return handle_; }
    // libcurl finished the exchange with this result; the handle is out of the multi handle.
    // Answers true when the exchange goes out once more instead, on a fresh connection, its
    // handle ready to be added again: a request that found its kept-alive connection closed
    // by the server (no byte of an answer came back on a reused connection) is not a failure
    // the caller should see. Only a failure on a fresh connection ends the exchange.
    bool complete(CURLcode result);
    // Ends the exchange with an error of our own (cancelled, stalled).
    void abort(Ref<Error> error);
    bool hasStalled(std::chrono::steady_clock::time_point now) const;
    // Un-pauses a body that had no bytes ready when libcurl asked for some.
    void resumeBody();

    // The request's URL with its secrets redacted, for errors and logs.
    std::string describedURL() const;

private:
    static std::size_t onRead(char* buffer, std::size_t size, std::size_t count, void* self);
    static std::size_t onWrite(char* data, std::size_t size, std::size_t count, void* self);
    static std::size_t onHeader(char* data, std::size_t size, std::size_t count, void* self);
    // libcurl rewinds the body to send the request again on a fresh connection.
    static int onSeek(void* self, curl_off_t offset, int origin);
    // Each time the request is about to go out: a body already begun starts again.
    static int onPrerequest(void* self, char* remoteAddress, char* localAddress, int remotePort, int localPort);
    static int onProgress(void* self, curl_off_t downloadTotal, curl_off_t downloaded, curl_off_t uploadTotal,
                          curl_off_t uploaded);

    bool configure();
    // Called with each header line of a redirect answer: whether it may be followed; when
    // not, `refusal_` tells why.
    bool mayFollow(std::string_view location);
    bool hasBody() const;
    bool mayTryOnFreshConnection(CURLcode result) const;
    // Everything of the failed attempt forgotten, the body back at its start.
    void prepareFreshAttempt();
    void rewindBody();
    void finish(Ref<Error> error);
    void noteActivity() { lastActivity_ = std::chrono::steady_clock::now(); }

    URLRequest request_;
    const std::string url_;
    const std::chrono::milliseconds stallTimeout_;
    const std::uint64_t maximumBodySize_;
    ProgressHandler progress_;
    FinishHandler finishHandler_;
    std::atomic<bool> cancelled_{false};
    bool finished_ = false;
    bool triedFreshConnection_ = false;

    // Owned by the network thread once started.
    CURL* handle_ = nullptr;
    curl_slist* headerList_ = nullptr;
    curl_slist* connectTo_ = nullptr;
    std::shared_ptr<const std::string> trustedCertificates_;
    std::shared_ptr<StreamedBody> streamedBody_;
    bool bodyPaused_ = false;
    char errorText_[CURL_ERROR_SIZE] = {};
    Outcome outcome_;
    long answerStatus_ = 0;  // of the answer whose headers are arriving
    // Why the exchange was broken off from a callback (answer too large, redirect refused).
    Ref<Error> refusal_;
    std::int64_t expectedToSend_ = 0;
    std::int64_t bodyBytesTaken_ = 0;
    std::int64_t lastSent_ = -1;
    std::int64_t lastReceived_ = -1;
    std::chrono::steady_clock::time_point lastActivity_;
};

}  // namespace kit
