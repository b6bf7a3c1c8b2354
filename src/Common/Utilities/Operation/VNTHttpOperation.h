#pragma once

#include <any>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

#include "foundation/Error.h"
#include "foundation/Notification.h"
#include "foundation/NotificationCenter.h"
#include "foundation/Progress.h"
#include "foundation/URLRequest.h"
#include "network/HTTPSessionManager.h"
#include "network/HTTPURLResponse.h"
#include "network/URLCache.h"
#include "network/URLSessionTask.h"
#include "Utilities/VNTAsyncOperation.h"

// One HTTP exchange as an asynchronous operation: a session manager of its own, a request
// made by a hook, one task, the answer and its parsed object kept, progress passed on. It
// ends through `_complete`, which lets the session go and then reports on the main thread,
// so no session outlives its exchange. Requests and uploads are subclasses that fill in
// the hooks.
class VNTHttpOperation : public VNTAsyncOperation {
public:
    using ProgressBlock = std::function<void(const kit::Ref<kit::Progress>&)>;

    ~VNTHttpOperation() override;

    // Keeps the error with every secret hidden from its texts, and writes it to the log at
    // the verbose level.
    void setError(kit::Ref<kit::Error> error) override;
    // Builds and sends the request; one cancelled before it starts sends nothing and ends
    // with the cancellation error.
    void startSafe() override;
    // Finishes and invalidates the session, then ends the operation.
    virtual void _complete();
    virtual void startRequest();
    // The request to send; none with an error stops the operation before anything is sent.
    virtual std::optional<kit::URLRequest> createRequest(kit::Ref<kit::Error>* error);
    virtual kit::Ref<kit::HTTPSessionManager> createSessionManager();
    virtual kit::Ref<kit::URLSessionTask> taskWithRequest(const kit::URLRequest& request, ProgressBlock uploadProgress,
                                                          ProgressBlock downloadProgress,
                                                          kit::HTTPSessionManager::CompletionHandler completion);
    // Cancels the running task, if any, then marks the operation cancelled.
    void cancel() override;
    // Tells the progress observer, then the progress callback unless cancelled.
    void operationProgress(const kit::Ref<kit::Progress>& progress) override;
    // The task-completion notice of this operation's task: a good answer goes to the cache.
    virtual void _taskDidComplete(const kit::Notification& notification);
    // Consulted before sending and fed after a good answer; none here.
    virtual kit::Ref<kit::URLCache> cache() const;

    kit::Ref<kit::HTTPSessionManager> manager() const;
    void setManager(kit::Ref<kit::HTTPSessionManager> manager);
    std::shared_ptr<const kit::URLRequest> request() const;
    void setRequest(std::optional<kit::URLRequest> request);
    std::shared_ptr<const kit::HTTPURLResponse> response() const;
    void setResponse(std::shared_ptr<const kit::HTTPURLResponse> response);
    std::any responseObject() const;
    void setResponseObject(std::any object);
    ProgressBlock operationProgress() const;
    void setOperationProgress(ProgressBlock block);
    kit::Ref<kit::URLSessionTask> task() const;

    // The response object as raw bytes, when it is text.
    std::optional<std::string> responseData() const;
    std::optional<std::string> responseString() const;
    bool allowsEmptyResponse() const { return true; }

private:
    void stopObservingTaskCompletion();

    mutable std::mutex mutex_;
    kit::Ref<kit::HTTPSessionManager> manager_;
    std::shared_ptr<const kit::URLRequest> request_;
    std::shared_ptr<const kit::HTTPURLResponse> response_;
    std::any responseObject_;
    ProgressBlock operationProgress_;
    kit::Ref<kit::URLSessionTask> task_;
    std::optional<kit::NotificationCenter::Token> completionObservation_;
};
