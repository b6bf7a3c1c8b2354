#pragma once

#include <cstdint>
#include <mutex>
#include <set>

#include "foundation/Object.h"
#include "foundation/URLRequest.h"
#include "network/URLSessionConfiguration.h"
#include "network/URLSessionTask.h"

namespace kit {

// A group of tasks that share a configuration. The session keeps its tasks alive until they
// end. Once invalidated it makes no more tasks: finishing lets the running ones end, while
// invalidating and cancelling cancels them.
class URLSession : public Object {
public:
    explicit URLSession(URLSessionConfiguration configuration);
    static Ref<URLSession> sessionWithConfiguration(URLSessionConfiguration configuration);

    const URLSessionConfiguration& configuration() const { return configuration_; }

    // A suspended task whose body is the request's bytes or stream; the completion runs on
    // the global queue. None once the session is invalidated.
    Ref<URLSessionTask> dataTaskWithRequest(const URLRequest& request, URLSessionTask::CompletionHandler completion);

    // The tasks that have not ended yet.
    std::set<Ref<URLSessionTask>> tasks() const;

    void finishTasksAndInvalidate();
    void invalidateAndCancel();
    bool isInvalidated() const;

private:
    const URLSessionConfiguration configuration_;
    mutable std::mutex mutex_;
    std::set<Ref<URLSessionTask>> tasks_;
    bool invalidated_ = false;
};

}  // namespace kit
