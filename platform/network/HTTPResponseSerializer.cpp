/*
 * Decides whether an HTTP answer is acceptable and, for this base type, hands the raw body through
 * as the object. validateResponse() copies both settings under the mutex, checks the content type
 * first and the status second, and folds the two outcomes into one error chain. Subclasses can
 * reuse that check and use isContentTypeError() to tell which rule failed.
 */
#include "network/HTTPResponseSerializer.h"

#include "network/NetworkError.h"
#include "network/Redaction.h"

namespace kit {
namespace {

// The response is dereferenced here, so it must not be null. The failing URL is redacted, while
// the body goes in unchanged.
Ref<Error> rejection(long code, const std::string& description, const Ref<HTTPURLResponse>& response,
                     const std::string& data, const Ref<Error>& underlying) {
    Error::UserInfo info{
        {kLocalizedDescriptionKey, description},
        {kURLErrorFailingURLStringErrorKey, Redaction::url(response->URL().absoluteString())},
        {kURLResponseErrorKey, response},
        {kURLResponseDataErrorKey, data},
    };
    if (underlying) {
        info.emplace(kUnderlyingErrorKey, underlying);
    }
    return Error::make(kURLErrorDomain, code, std::move(info));
}

}  // namespace

HTTPResponseSerializer::HTTPResponseSerializer() {
    // The upper bound is exclusive: 299 is accepted and 300 is not.
    for (long code = 200; code < 300; ++code) {
        acceptableStatusCodes_.insert(code);
    }
}

std::set<long> HTTPResponseSerializer::acceptableStatusCodes() const {
    std::lock_guard lock(mutex_);
    return acceptableStatusCodes_;
}

void HTTPResponseSerializer::setAcceptableStatusCodes(std::set<long> codes) {
    std::lock_guard lock(mutex_);
    acceptableStatusCodes_ = std::move(codes);
}

std::optional<std::set<std::string>> HTTPResponseSerializer::acceptableContentTypes() const {
    std::lock_guard lock(mutex_);
    return acceptableContentTypes_;
}

void HTTPResponseSerializer::setAcceptableContentTypes(std::optional<std::set<std::string>> types) {
    std::lock_guard lock(mutex_);
    acceptableContentTypes_ = std::move(types);
}

bool HTTPResponseSerializer::validateResponse(const Ref<HTTPURLResponse>& response, const std::string& data,
                                              Ref<Error>* error) const {
    if (!response) {
        return true;
    }
    // The getters lock the mutex themselves, so it must not already be held here; the checks then
    // work on copies.
    auto types = acceptableContentTypes();
    auto statuses = acceptableStatusCodes();
    Ref<Error> failure;
    // An empty body has no type to check, so a 204 without a Content-Type passes.
    if (types && !data.empty()) {
        auto mime = response->MIMEType();
        if (!mime || types->count(*mime) == 0) {
            failure = rejection(kURLErrorCannotDecodeContentData,
                                "Request failed: unacceptable content-type: " + mime.value_or("none"), response, data,
                                nullptr);
        }
    }
    // The status error wraps an earlier type error: a 500 with an unaccepted text/html body
    // reports kURLErrorBadServerResponse with kURLErrorCannotDecodeContentData underneath.
    if (statuses.count(response->statusCode()) == 0) {
        failure = rejection(kURLErrorBadServerResponse,
                            "Request failed: " + HTTPURLResponse::localizedStringForStatusCode(response->statusCode()) +
                                " (" + std::to_string(response->statusCode()) + ")",
                            response, data, failure);
    }
    if (failure && error) {
        *error = failure;
    }
    return failure == nullptr;
}

std::any HTTPResponseSerializer::responseObjectForResponse(const Ref<HTTPURLResponse>& response,
                                                           const std::string& data, Ref<Error>* error) const {
    // The outcome reaches the caller only through error; the body is returned even for a rejected
    // answer.
    validateResponse(response, data, error);
    return data;
}

bool HTTPResponseSerializer::isContentTypeError(const Ref<Error>& error) {
    // The whole chain is walked because a status error may sit on top of the type error.
    for (auto e = error; e; e = e->underlyingError()) {
        if (e->domain() == kURLErrorDomain && e->code() == kURLErrorCannotDecodeContentData) {
            return true;
        }
    }
    return false;
}

}  // namespace kit
