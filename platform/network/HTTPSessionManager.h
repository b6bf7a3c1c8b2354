#pragma once

#include <any>
#include <functional>
#include <mutex>

#include "foundation/Error.h"
#include "foundation/Object.h"
#include "foundation/Progress.h"
#include "foundation/URLRequest.h"
#include "network/HTTPRequestSerializer.h"
#include "network/HTTPResponseSerializer.h"
#include "network/HTTPURLResponse.h"
#include "network/URLSession.h"
#include "network/URLSessionTask.h"

namespace kit {

// Posted on the main queue after a task's completion handler has run; the object is the
// task. The user info holds the raw body (std::string), the parsed object (std::any, when
// there is one) and the error (Ref<Error>, when there is one).
inline constexpr const char* kNetworkingTaskDidCompleteNotification = "kit.networking.task.didComplete";
inline constexpr const char* kNetworkingTaskDidCompleteResponseDataKey = "kit.networking.task.responseData";
inline constexpr const char* kNetworkingTaskDidCompleteSerializedResponseKey = "kit.networking.task.serializedResponse";
inline constexpr const char* kNetworkingTaskDidCompleteErrorKey = "kit.networking.task.error";

// The HTTP client a caller talks to: a session of its own, a request builder and a
// response parser (JSON by default). Its tasks parse their answers on the global queue with
// the parser that is installed when the answer arrives, then run their completion handler on the main
// queue and post the task-completion notice there.
class HTTPSessionManager : public Object {
public:
    using ProgressHandler = URLSessionTask::ProgressHandler;
    using CompletionHandler =
        std::function<void(const Ref<HTTPURLResponse>& response, const std::any& responseObject, const Ref<Error>& error)>;

    explicit HTTPSessionManager(URLSessionConfiguration configuration = URLSessionConfiguration::defaultSessionConfiguration());

    const Ref<URLSession>& session() const { return session_; }

    Ref<HTTPRequestSerializer> requestSerializer() const;
    void setRequestSerializer(Ref<HTTPRequestSerializer> serializer);
    Ref<HTTPResponseSerializer> responseSerializer() const;
    void setResponseSerializer(Ref<HTTPResponseSerializer> serializer);

    // A suspended task for the request; its body, if any, is the request's bytes or stream.
    // None once the session is invalidated.
    Ref<URLSessionTask> dataTaskWithRequest(const URLRequest& request, ProgressHandler uploadProgress,
                                            ProgressHandler downloadProgress, CompletionHandler completion);
    // A suspended upload whose body is pulled from the request's body stream in pieces.
    Ref<URLSessionTask> uploadTaskWithStreamedRequest(const URLRequest& request, ProgressHandler uploadProgress,
                                                      CompletionHandler completion);

private:
    Ref<URLSessionTask> makeTask(const URLRequest& request, ProgressHandler uploadProgress,
                                 ProgressHandler downloadProgress, CompletionHandler completion);

    const Ref<URLSession> session_;
    mutable std::mutex mutex_;
    Ref<HTTPRequestSerializer> requestSerializer_;
    Ref<HTTPResponseSerializer> responseSerializer_;
};

}  // namespace kit
