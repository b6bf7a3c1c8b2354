/*
 * Runs one HTTP exchange from start to end. startSafe gets a session manager and a request from
 * the hooks, and startRequest then answers from the cache or starts a task. Both ways feed one
 * completion handler, which stores the error, response and parsed object before _complete ends the
 * operation. Separately, a task-completion notice brings the raw bytes that go into the cache. One
 * non-recursive mutex guards the kept state; calls on the session, the task and the notification
 * center are made outside it.
 */
#include "Common/Utilities/Operation/VNTHttpOperation.h"

#include "Common/Utilities/Log/VNTLog.h"
#include "network/CachedURLResponse.h"
#include "network/NetworkError.h"
#include "network/Redaction.h"

namespace {

kit::Ref<kit::Error> cancelledError() {
    return kit::Error::make(kit::kURLErrorDomain, kit::kURLErrorCancelled,
                            {{kit::kLocalizedDescriptionKey, std::string("cancelled")}});
}

}  // namespace

// The observer's handler holds a weak reference, so a notice arriving during or after destruction
// finds no operation and does nothing.
VNTHttpOperation::~VNTHttpOperation() { stopObservingTaskCompletion(); }

void VNTHttpOperation::setError(kit::Ref<kit::Error> error) {
    // A server's error text may echo the request, key and all: the error is kept without it.
    error = kit::Redaction::error(error);
    // A null error is not logged but still reaches the base class.
    if (error) {
        VNTLogVerbose("{}", VNTLogErrorText(error));
    }
    VNTAsyncOperation::setError(std::move(error));
}

void VNTHttpOperation::startSafe() {
    if (isCancelled()) {
        // Cancelled before the queue started it (its task was cancelled, or the account
        // signed out): nothing is sent, and it ends as a cancelled exchange ends.
        setError(cancelledError());
        // No manager has been set by this method yet, so _complete normally finds no session and
        // goes straight to end().
        _complete();
        return;
    }
    // Set before createRequest runs, so a subclass's hook can already read manager().
    setManager(createSessionManager());
    kit::Ref<kit::Error> requestError;
    setRequest(createRequest(&requestError));
    // An error the hook recorded itself through setError wins over the one it returned.
    if (requestError && !error()) {
        setError(requestError);
    }
    if (!error() && !request()) {
        // A hook that answers neither a request nor an error cannot be sent: fail clearly
        // instead of reporting success for an exchange that never happened.
        setError(kit::Error::make(kit::kURLErrorDomain, kit::kURLErrorBadURL,
                                  {{kit::kLocalizedDescriptionKey, std::string("No request could be made.")}}));
    }
    if (error()) {
        _complete();
    } else {
        startRequest();
    }
}

void VNTHttpOperation::_complete() {
    // The session goes first, so that whoever learns of the end finds no session left over.
    if (auto session = manager() ? manager()->session() : nullptr) {
        session->finishTasksAndInvalidate();
    }
    end();
}

// On a cache hit the completion runs synchronously here, with no task, no observer and no
// executing state.
void VNTHttpOperation::startRequest() {
    // The handlers below go to the session and task this operation holds; strong references in
    // them could keep all of them alive in a cycle.
    kit::WeakRef<VNTHttpOperation> weakSelf = sharedAs<VNTHttpOperation>();
    kit::HTTPSessionManager::CompletionHandler completion = [weakSelf](const kit::Ref<kit::HTTPURLResponse>& response,
                                                                       const std::any& object,
                                                                       const kit::Ref<kit::Error>& failure) {
        auto self = weakSelf.lock();
        if (!self) {
            return;
        }
        if (failure) {
            self->setError(failure);
        }
        // Stored after a failure too, so an error answer's status and body stay readable. All
        // three values must be in place before _complete, which reports the end.
        self->setResponse(response);
        self->setResponseObject(object);
        self->_complete();
    };

    auto sending = request();
    if (auto lookup = cache()) {
        if (auto cached = lookup->cachedResponseForRequest(*sending)) {
            kit::Ref<kit::Error> parseError;
            auto parser = manager()->responseSerializer();
            // Without a serializer the cached bytes are the object, so even an empty body counts
            // as a hit.
            std::any object = parser
                                  ? parser->responseObjectForResponse(cached->response(), cached->data(), &parseError)
                                  : std::any(cached->data());
            // A parse error alone is just logged: if an object came out it is delivered as a
            // success, otherwise the request goes to the network.
            if (parseError) {
                VNTLogError("{}", VNTLogErrorText(parseError));
            }
            if (object.has_value()) {
                completion(cached->response(), object, nullptr);
                return;
            }
        }
    }

    auto progress = [weakSelf](const kit::Ref<kit::Progress>& value) {
        if (auto self = weakSelf.lock()) {
            self->operationProgress(value);
        }
    };
    // One progress handler serves both directions. The completion is moved away here, which is why
    // the cache path above had to use it first.
    auto made = taskWithRequest(*sending, progress, progress, std::move(completion));
    if (!made) {
        // The session was invalidated before the task could be made.
        setError(cancelledError());
        _complete();
        return;
    }
    {
        // Kept before resume, because cancel() reaches the task through task_ and _taskDidComplete
        // ignores a notice for any other task.
        std::lock_guard lock(mutex_);
        task_ = made;
    }
    // Registered before the task runs, so the notice of a quick answer is not missed.
    auto token = kit::NotificationCenter::defaultCenter().addObserver(
        kit::kNetworkingTaskDidCompleteNotification, made.get(), [weakSelf](const kit::Notification& notification) {
            if (auto self = weakSelf.lock()) {
                self->_taskDidComplete(notification);
            }
        });
    {
        std::lock_guard lock(mutex_);
        completionObservation_ = token;
    }
    // Executing before the task runs, so that an answer arriving at once finds it so.
    setExecuting(true);
    made->resume();
}

// With neither request nor error, startSafe ends in the bad-URL error; a subclass must override
// this to send anything.
std::optional<kit::URLRequest> VNTHttpOperation::createRequest(kit::Ref<kit::Error>*) { return std::nullopt; }

// _complete invalidates the manager's session, so an override should return a manager that nothing
// else still needs.
kit::Ref<kit::HTTPSessionManager> VNTHttpOperation::createSessionManager() {
    return kit::make<kit::HTTPSessionManager>();
}

kit::Ref<kit::URLSessionTask> VNTHttpOperation::taskWithRequest(const kit::URLRequest& request,
                                                                ProgressBlock uploadProgress,
                                                                ProgressBlock downloadProgress,
                                                                kit::HTTPSessionManager::CompletionHandler completion) {
    auto session = manager();
    if (!session) {
        return nullptr;
    }
    // A null result here, as without a manager, makes startRequest end with the cancellation
    // error.
    return session->dataTaskWithRequest(request, std::move(uploadProgress), std::move(downloadProgress),
                                        std::move(completion));
}

// task() has released the lock by the time cancel runs, so a completion called at once can still
// use the setters.
void VNTHttpOperation::cancel() {
    if (auto running = task()) {
        running->cancel();
    }
    VNTAsyncOperation::cancel();
}

void VNTHttpOperation::operationProgress(const kit::Ref<kit::Progress>& progress) {
    VNTAsyncOperation::operationProgress(progress);
    // The callback is copied out and runs without the lock, so it may call the accessors or
    // replace itself.
    if (auto block = operationProgress(); block && !isCancelled()) {
        block(progress);
    }
}

void VNTHttpOperation::_taskDidComplete(const kit::Notification& notification) {
    auto finished = std::dynamic_pointer_cast<kit::URLSessionTask>(notification.object);
    if (!finished || finished != task()) {
        return;
    }
    auto store = cache();
    auto answer = finished->response();
    auto data = notification.value<std::string>(kit::kNetworkingTaskDidCompleteResponseDataKey);
    bool failed = notification.userInfo.count(kit::kNetworkingTaskDidCompleteErrorKey) > 0;
    // The status must be exactly 200: a 204, a 206 or an empty body is not stored. A failure is
    // recognised by the presence of the error key, whatever its value.
    if (store && !failed && answer && answer->statusCode() == 200 && !data.empty()) {
        auto sent = request();
        if (sent) {
            store->storeCachedResponse(kit::make<kit::CachedURLResponse>(answer, std::move(data)), *sent);
        }
        stopObservingTaskCompletion();
    }
}

// Swapping the token out under the lock lets just one caller remove it, even if the destructor's
// path and the notice's path both come here. Later calls find none and do nothing.
void VNTHttpOperation::stopObservingTaskCompletion() {
    std::optional<kit::NotificationCenter::Token> token;
    {
        std::lock_guard lock(mutex_);
        token.swap(completionObservation_);
    }
    if (token) {
        kit::NotificationCenter::defaultCenter().removeObserver(*token);
    }
}

// Null turns off both the lookup in startRequest and the storing in _taskDidComplete.
kit::Ref<kit::URLCache> VNTHttpOperation::cache() const { return nullptr; }

// This and the other shared-pointer getters return a copy, so the caller's object survives a later
// setter call.
kit::Ref<kit::HTTPSessionManager> VNTHttpOperation::manager() const {
    std::lock_guard lock(mutex_);
    return manager_;
}

void VNTHttpOperation::setManager(kit::Ref<kit::HTTPSessionManager> manager) {
    std::lock_guard lock(mutex_);
    manager_ = std::move(manager);
}

std::shared_ptr<const kit::URLRequest> VNTHttpOperation::request() const {
    std::lock_guard lock(mutex_);
    return request_;
}

void VNTHttpOperation::setRequest(std::optional<kit::URLRequest> request) {
    std::lock_guard lock(mutex_);
    // A new object replaces the old one instead of changing it, so the request startRequest is
    // sending stays as it was.
    request_ = request ? std::make_shared<const kit::URLRequest>(std::move(*request)) : nullptr;
}

std::shared_ptr<const kit::HTTPURLResponse> VNTHttpOperation::response() const {
    std::lock_guard lock(mutex_);
    return response_;
}

void VNTHttpOperation::setResponse(std::shared_ptr<const kit::HTTPURLResponse> response) {
    std::lock_guard lock(mutex_);
    response_ = std::move(response);
}

std::any VNTHttpOperation::responseObject() const {
    std::lock_guard lock(mutex_);
    return responseObject_;
}

void VNTHttpOperation::setResponseObject(std::any object) {
    std::lock_guard lock(mutex_);
    responseObject_ = std::move(object);
}

VNTHttpOperation::ProgressBlock VNTHttpOperation::operationProgress() const {
    std::lock_guard lock(mutex_);
    return operationProgress_;
}

void VNTHttpOperation::setOperationProgress(ProgressBlock block) {
    std::lock_guard lock(mutex_);
    operationProgress_ = std::move(block);
}

kit::Ref<kit::URLSessionTask> VNTHttpOperation::task() const {
    std::lock_guard lock(mutex_);
    return task_;
}

// A parsed object of another type gives none, while an empty string gives an empty text, not none.
std::optional<std::string> VNTHttpOperation::responseData() const {
    auto object = responseObject();
    if (const auto* text = std::any_cast<std::string>(&object)) {
        return *text;
    }
    return std::nullopt;
}

// The same bytes, with no check or conversion of their encoding.
std::optional<std::string> VNTHttpOperation::responseString() const { return responseData(); }
