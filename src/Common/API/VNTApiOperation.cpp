/*
 * Builds, sends and judges one API request. Construction fixes the address and input, and
 * postInit() adds a format with the class's serializers. When the request starts, createRequest()
 * picks the key, prepares the session and frames the request, either through the request block or
 * from the parameters and the serialized body. It also notes which sign-in the key came from, and
 * operationFailed() uses that note to decide whether a refusal concerns the account. The mutex
 * guards the fields only and is released before blocks, serializers or account calls run.
 */
#include "Common/API/VNTApiOperation.h"

#include "Common/API/NSURL+VNTServerOrigin.h"
#include "Common/API/VNTAccount.h"
#include "Common/API/VNTApi.h"
#include "Common/API/VNTApiOperationQueue.h"
#include "Common/API/VNTApiRequestSerializerProtocol.h"
#include "Common/Utilities/Log/VNTLog.h"
#include "Utilities/NSMutableURLRequest+VantoraUtils.h"
#include "Utilities/NSString+VantoraUtils.h"
#include "Utilities/NSURLCacheArray.h"
#include "network/NetworkError.h"
#include "network/Redaction.h"

namespace {

constexpr const char* kApiKeyParameter = "api_key";
// The one request whose URL carries no "api_key": the server refuses unknown parameters there.
constexpr const char* kNoKeyParameterSuffix = "available_chunks";
constexpr const char* kBasicPassword = "x";
constexpr long kStatusUnauthorized = 401;
constexpr long kStatusForbidden = 403;

// The size check must come first: for a text shorter than the suffix the unsigned subtraction
// would wrap and compare() would throw. "a/available_chunks" has 18 characters and the suffix 16,
// so the comparison starts at index 2.
bool endsWith(const std::string& text, const std::string& suffix) {
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

}  // namespace

VNTApiOperation::Arguments VNTApiOperation::URLString(std::string urlString, std::any data, nlohmann::json params,
                                                      RequestBlock request) {
    return Arguments{std::move(urlString), std::move(data), std::move(params), std::move(request), nullptr};
}

VNTApiOperation::Arguments VNTApiOperation::URLPath(const std::string& path, std::any data, nlohmann::json params,
                                                    RequestBlock request) {
    return URLString(VantoraUtils::stringByAppendingURLPath(VNTAccount::shared()->serverPath(), path), std::move(data),
                     std::move(params), std::move(request));
}

// Members are initialised in the order of their declaration, so urlString_ copies the address
// before requestUrlString_ takes it over. The second keeps the original address when
// setUrlString() changes the first.
VNTApiOperation::VNTApiOperation(Arguments arguments)
    : urlString_(arguments.urlString),
      requestUrlString_(std::move(arguments.urlString)),
      format_(std::move(arguments.format)),
      params_(std::move(arguments.params)),
      data_(std::move(arguments.data)),
      requestBlock_(std::move(arguments.request)) {}

void VNTApiOperation::postInit() {
    VNTHttpOperation::postInit();
    // The class's serializers are known only once the object is whole.
    if (!format()) {
        setFormat(lookUpFormat());
    }
}

// Works on a copy, so setting this class's serializers leaves the API's own format and other
// requests untouched. Gives null when the API has no format yet, and the plain copy when the class
// has no table or no entry for the format's type.
kit::Ref<VNTApiFormat> VNTApiOperation::lookUpFormat() const {
    auto shared = VNTApi::shared()->format();
    if (!shared) {
        return nullptr;
    }
    auto format = shared->copy();
    auto* table = classSerializers();
    auto entry = table ? table->entry(format->type()) : std::nullopt;
    if (!entry) {
        return format;
    }
    if (auto it = entry->find(kApiRequestSerializer); it != entry->end()) {
        // A slot may hold an object that writes no bodies (uploads): it then serializes nothing.
        format->setRequestSerializer(std::dynamic_pointer_cast<VNTApiRequestSerializerProtocol>(it->second));
    }
    if (auto it = entry->find(kApiResponsSerializer); it != entry->end()) {
        format->setResponseSerializer(std::dynamic_pointer_cast<kit::HTTPResponseSerializer>(it->second));
    }
    return format;
}

std::string VNTApiOperation::urlString() const {
    std::lock_guard lock(mutex_);
    return urlString_;
}

void VNTApiOperation::setUrlString(std::string urlString) {
    std::lock_guard lock(mutex_);
    urlString_ = std::move(urlString);
}

std::string VNTApiOperation::requestUrlString() const {
    std::lock_guard lock(mutex_);
    return requestUrlString_;
}

kit::Ref<VNTApiFormat> VNTApiOperation::format() const {
    std::lock_guard lock(mutex_);
    return format_;
}

void VNTApiOperation::setFormat(kit::Ref<VNTApiFormat> format) {
    std::lock_guard lock(mutex_);
    format_ = std::move(format);
}

// The default getter asks the account when it is called, not when it is handed out.
// createRequest() reads the field itself instead, because it must tell a custom getter from the
// default.
VNTApiOperation::TokenGetter VNTApiOperation::tokenGetter() const {
    {
        std::lock_guard lock(mutex_);
        if (tokenGetter_) {
            return tokenGetter_;
        }
    }
    return [] { return VNTAccount::shared()->token(); };
}

void VNTApiOperation::setTokenGetter(TokenGetter getter) {
    std::lock_guard lock(mutex_);
    tokenGetter_ = std::move(getter);
}

nlohmann::json VNTApiOperation::params() const {
    std::lock_guard lock(mutex_);
    return params_;
}

void VNTApiOperation::setParams(nlohmann::json params) {
    std::lock_guard lock(mutex_);
    params_ = std::move(params);
}

std::any VNTApiOperation::data() const {
    std::lock_guard lock(mutex_);
    return data_;
}

void VNTApiOperation::setData(std::any data) {
    std::lock_guard lock(mutex_);
    data_ = std::move(data);
}

VNTApiOperation::RequestBlock VNTApiOperation::requestBlock() const {
    std::lock_guard lock(mutex_);
    return requestBlock_;
}

void VNTApiOperation::setRequestBlock(RequestBlock block) {
    std::lock_guard lock(mutex_);
    requestBlock_ = std::move(block);
}

kit::Ref<VNTApi> VNTApiOperation::api() const { return VNTApi::shared(); }

std::optional<kit::URL> VNTApiOperation::createURL() { return kit::URL::URLWithString(urlString()); }

// Gives the framed request, or none when validation, body, address or framing fails. Validation
// comes first, so an invalid request never reads the key.
std::optional<kit::URLRequest> VNTApiOperation::createRequest(kit::Ref<kit::Error>* error) {
    kit::Ref<kit::Error> invalid;
    validateSelf(&invalid);
    if (invalid) {
        *error = invalid;
        return std::nullopt;
    }

    // The key and, when it is the account's own, the sign-in it belongs to, read together.
    // The account's key goes only to the account's server: a request made for another
    // server (before a sign-out, say) that starts after signing in elsewhere carries none.
    std::string token;
    std::optional<std::uint64_t> generation;
    TokenGetter custom;
    {
        std::lock_guard lock(mutex_);
        custom = tokenGetter_;
    }
    auto url = createURL();
    // The getter runs on a copy taken under the lock, so it may call this object's accessors; the
    // mutex is not recursive.
    if (custom) {
        token = custom();
    } else {
        // Token, server path and generation come from one snapshot. Separate reads could pair one
        // account's key with another's server if a sign-in happened in between.
        auto credentials = VNTAccount::shared()->credentials();
        const auto destination = url ? url->absoluteString() : urlString();
        if (!credentials.token.empty() && VantoraCommon::isSameServer(destination, credentials.serverPath)) {
            token = credentials.token;
            generation = credentials.generation;
        }
    }
    // Must precede the log line at the end, which relies on redaction knowing the key.
    kit::Redaction::registerSecret(token);
    {
        std::lock_guard lock(mutex_);
        // Written also when empty: a custom key or a foreign server leaves no generation, so a
        // refusal of such a request does not touch the account.
        accountGeneration_ = generation;
    }

    auto session = manager();
    auto builder = session->requestSerializer();
    // The header is set on the session's own builder before the request block runs, so a block
    // that builds its request through the session gets it too.
    if (!token.empty()) {
        builder->setAuthorizationHeaderField(token, kBasicPassword);
    }
    // Trust: the HTTP client always checks the certificate chain against the trusted
    // authorities and the host name against the certificate, and pins nothing.
    auto requestFormat = format();
    auto parser = requestFormat ? requestFormat->responseSerializer() : nullptr;
    if (parser) {
        session->setResponseSerializer(parser);
    }

    std::optional<kit::URLRequest> request;
    // A request block takes over the framing entirely: parameters, the "api_key" parameter, the
    // serialized body and the Accept header below are not applied to its result.
    if (auto block = requestBlock()) {
        request = block(session, error);
    } else {
        std::optional<std::string> body;
        if (auto serializer = requestFormat ? requestFormat->requestSerializer() : nullptr) {
            kit::Ref<kit::Error> bodyError;
            // An empty result alone means no body; only the error tells that the data could not be
            // written.
            body = serializer->requestBodyForData(data(), &bodyError);
            if (bodyError) {
                *error = bodyError;
                return std::nullopt;
            }
        }
        auto parameters = params();
        // Parameters default to JSON null, and a string key on an array would throw, so whatever
        // is not an object is replaced by an empty one.
        if (!parameters.is_object()) {
            parameters = nlohmann::json::object();
        }
        auto address = urlString();
        // Works on a local copy, so the key does not end up in params(). It overwrites an
        // "api_key" the caller passed. The suffix must close the address: with a query behind it,
        // the parameter is added.
        if (!token.empty() && !endsWith(address, kNoKeyParameterSuffix)) {
            parameters[kApiKeyParameter] = token;
        }
        // Checked only on this path, since a request block may choose its own address.
        if (!url) {
            *error = kit::NetworkError::make(kit::kURLErrorBadURL, address);
            return std::nullopt;
        }
        request = builder->requestWithMethod(requestMethod(), url->absoluteString(), parameters, error);
        if (!request) {
            return std::nullopt;
        }
        if (parser) {
            VantoraUtils::setAccept(*request, requestFormat->contentType());
        }
        if (body && !body->empty()) {
            // The JSON body replaces the form body, so the key travels in the header alone.
            VantoraUtils::setContentType(*request, requestFormat->contentType());
            // The length counts bytes, so a UTF-8 "é" adds 2. It has to be read before the body is
            // moved into the request.
            VantoraUtils::setContentLength(*request, body->size());
            request->setHTTPBody(std::move(*body));
        }
    }
    if (request) {
        VNTLogVerbose("{}", kit::Redaction::request(*request));
    }
    return request;
}

kit::Ref<kit::URLCache> VNTApiOperation::cache() const { return VNTApi::apiCache(); }

void VNTApiOperation::operationSuccessful() {
    VNTHttpOperation::operationSuccessful();
    successfulWithResponse(responseObject());
}

// A cancelled request is not logged as a failure but still reaches failedWithError(). That hook
// runs before the account is told to forget anything, so it still finds the account as it was.
void VNTApiOperation::operationFailed() {
    VNTHttpOperation::operationFailed();
    const auto failure = error();
    if (!isCancelled()) {
        VNTLogWarn("A request to the server failed: {}", VNTLogErrorText(failure));
    }
    failedWithError(failure);
    auto answer = response();
    std::optional<std::uint64_t> generation;
    {
        std::lock_guard lock(mutex_);
        generation = accountGeneration_;
    }
    // Only a refusal of the account's own key tells about the account; and only while that
    // key is still the account's, so a late answer from before a sign-out or a new sign-in
    // changes nothing.
    if (!answer || !generation) {
        return;
    }
    if (answer->statusCode() == kStatusForbidden) {
        VNTAccount::shared()->forgetTokenAfterForbidden(*generation);
    } else if (answer->statusCode() == kStatusUnauthorized) {
        VNTAccount::shared()->forgetCredentialsAfterUnauthorized(*generation);
    }
}

// The queue is looked up at this moment, so a request created before a sign-out and enqueued after
// it runs on the new queue.
void VNTApiOperation::enqueue() { VNTApi::shared()->queue()->addOperation(sharedAs<kit::Operation>()); }

// A subclass that does not override this would be copied as the base class, whose request method
// is empty.
kit::Ref<VNTApiOperation> VNTApiOperation::newInstance() const { return kit::make<VNTApiOperation>(); }

// The copy shares the format object with this request, replacing the one its own postInit() looked
// up. The account generation is left out, because it is set when the copy is framed itself.
// Locking both mutexes cannot deadlock, as nobody else holds the new object.
kit::Ref<VNTApiOperationProtocol> VNTApiOperation::copy() const {
    auto made = newInstance();
    std::lock_guard lock(mutex_);
    std::lock_guard madeLock(made->mutex_);
    made->requestUrlString_ = requestUrlString_;
    made->format_ = format_;
    made->tokenGetter_ = tokenGetter_;
    made->urlString_ = urlString_;
    made->params_ = params_;
    made->requestBlock_ = requestBlock_;
    made->data_ = data_;
    return made;
}
