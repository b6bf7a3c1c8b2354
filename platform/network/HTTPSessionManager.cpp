/*
 * Creates session tasks whose answers are parsed and then delivered to the caller. Both public
 * task methods go through makeTask(), which wraps the caller's completion handler in one that
 * picks a parser, builds the object and hops to the main queue. The two serializers can be
 * replaced at any time and are read and written under the mutex, while the session stays the same
 * for the manager's lifetime. The request serializer is only stored here: tasks take a finished
 * request.
 */
#include "network/HTTPSessionManager.h"

#include "foundation/DispatchQueue.h"
#include "foundation/NotificationCenter.h"
#include "network/JSONResponseSerializer.h"

namespace kit {

HTTPSessionManager::HTTPSessionManager(URLSessionConfiguration configuration)
    : session_(URLSession::sessionWithConfiguration(configuration)),
      requestSerializer_(make<HTTPRequestSerializer>()),
      responseSerializer_(make<JSONResponseSerializer>()) {}

Ref<HTTPRequestSerializer> HTTPSessionManager::requestSerializer() const {
    std::lock_guard lock(mutex_);
    return requestSerializer_;
}

void HTTPSessionManager::setRequestSerializer(Ref<HTTPRequestSerializer> serializer) {
    std::lock_guard lock(mutex_);
    requestSerializer_ = std::move(serializer);
}

Ref<HTTPResponseSerializer> HTTPSessionManager::responseSerializer() const {
    std::lock_guard lock(mutex_);
    return responseSerializer_;
}

void HTTPSessionManager::setResponseSerializer(Ref<HTTPResponseSerializer> serializer) {
    std::lock_guard lock(mutex_);
    responseSerializer_ = std::move(serializer);
}

Ref<URLSessionTask> HTTPSessionManager::dataTaskWithRequest(const URLRequest& request, ProgressHandler uploadProgress,
                                                            ProgressHandler downloadProgress,
                                                            CompletionHandler completion) {
    return makeTask(request, std::move(uploadProgress), std::move(downloadProgress), std::move(completion));
}

Ref<URLSessionTask> HTTPSessionManager::uploadTaskWithStreamedRequest(const URLRequest& request,
                                                                      ProgressHandler uploadProgress,
                                                                      CompletionHandler completion) {
    // Differs from a data task only in having no download progress handler.
    return makeTask(request, std::move(uploadProgress), nullptr, std::move(completion));
}

Ref<URLSessionTask> HTTPSessionManager::makeTask(const URLRequest& request, ProgressHandler uploadProgress,
                                                 ProgressHandler downloadProgress, CompletionHandler completion) {
    // The task holds its manager weakly: one that is let go early leaves the parser it had
    // when the task was made.
    WeakRef<HTTPSessionManager> weakManager = sharedAs<HTTPSessionManager>();
    // The current parser is captured by value as a fallback, and the manager only weakly, so a
    // running task does not keep the manager alive.
    auto task = session_->dataTaskWithRequest(
        request, [weakManager, parserAtStart = responseSerializer(), completion = std::move(completion)](
                     const Ref<URLSessionTask>& task, const Ref<HTTPURLResponse>& response, const std::string& data,
                     const Ref<Error>& transportError) {
            // On the global queue: parse, then hand over on the main queue.
            std::any object;
            // A transport error is passed on as it is and nothing is parsed, which leaves the
            // object empty.
            Ref<Error> error = transportError;
            if (!error) {
                auto manager = weakManager.lock();
                // While the manager lives, its parser is looked up now, so one installed after the
                // task was made still applies. A null parser gives neither an object nor an error.
                auto serializer = manager ? manager->responseSerializer() : parserAtStart;
                if (serializer) {
                    object = serializer->responseObjectForResponse(response, data, &error);
                }
            }
            DispatchQueue::main().async([task, response, data, object, error, completion] {
                if (completion) {
                    completion(response, object, error);
                }
                // The notice is queued as a block of its own, so it is posted after the completion
                // handler has returned, and also when there is no handler.
                DispatchQueue::main().async([task, data, object, error] {
                    UserInfo info{{kNetworkingTaskDidCompleteResponseDataKey, data}};
                    // The object and error keys are left out when there is nothing to store, so
                    // observers must test for their presence. Both can be present, as with a
                    // parsed body of a refused status.
                    if (object.has_value()) {
                        info.emplace(kNetworkingTaskDidCompleteSerializedResponseKey, object);
                    }
                    if (error) {
                        info.emplace(kNetworkingTaskDidCompleteErrorKey, error);
                    }
                    NotificationCenter::defaultCenter().post(kNetworkingTaskDidCompleteNotification, task,
                                                             std::move(info));
                });
            });
        });
    // The session may give no task; the progress handlers are then dropped and the caller gets
    // null.
    if (task) {
        task->setUploadProgressHandler(std::move(uploadProgress));
        task->setDownloadProgressHandler(std::move(downloadProgress));
    }
    return task;
}

}  // namespace kit
