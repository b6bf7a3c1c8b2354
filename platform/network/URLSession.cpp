/*
 * Creates tasks for requests and holds each one in a set until its completion handler takes it
 * out. Once the session is invalidated no new task is handed out; running ones are left alone or
 * cancelled. One mutex guards the set and the flag.
 */
#include "network/URLSession.h"

#include <atomic>

namespace kit {
namespace {

std::uint64_t nextTaskIdentifier() {
    static std::atomic<std::uint64_t> next{1};
    return next++;
}

}  // namespace

URLSession::URLSession(URLSessionConfiguration configuration) : configuration_(configuration) {}

Ref<URLSession> URLSession::sessionWithConfiguration(URLSessionConfiguration configuration) {
    return make<URLSession>(configuration);
}

Ref<URLSessionTask> URLSession::dataTaskWithRequest(const URLRequest& request,
                                                    URLSessionTask::CompletionHandler completion) {
    // The session holds the task, so a strong reference from the task's handler would close a
    // cycle.
    WeakRef<URLSession> weakSession = sharedAs<URLSession>();
    auto task = make<URLSessionTask>(
        nextTaskIdentifier(), request, configuration_.timeoutIntervalForRequest(),
        configuration_.maximumResponseSize(),
        [weakSession, completion = std::move(completion)](const Ref<URLSessionTask>& task,
                                                          const Ref<HTTPURLResponse>& response,
                                                          const std::string& data, const Ref<Error>& error) {
            if (auto session = weakSession.lock()) {
                std::lock_guard lock(session->mutex_);
                session->tasks_.erase(task);
            }
            // Runs with the mutex released, as a completion that asks this session for another
            // task would otherwise deadlock.
            if (completion) {
                completion(task, response, data, error);
            }
        });
    std::lock_guard lock(mutex_);
    // Check and insertion share one lock, so a concurrent invalidateAndCancel() either finds the
    // task in its copy or makes this answer null.
    if (invalidated_) {
        return nullptr;
    }
    tasks_.insert(task);
    return task;
}

std::set<Ref<URLSessionTask>> URLSession::tasks() const {
    std::lock_guard lock(mutex_);
    return tasks_;
}

void URLSession::finishTasksAndInvalidate() {
    std::lock_guard lock(mutex_);
    invalidated_ = true;
}

void URLSession::invalidateAndCancel() {
    std::set<Ref<URLSessionTask>> running;
    {
        std::lock_guard lock(mutex_);
        invalidated_ = true;
        running = tasks_;
    }
    // Works on a copy with the mutex free, since a handler running meanwhile locks it and erases
    // from tasks_.
    for (const auto& task : running) {
        task->cancel();
    }
}

bool URLSession::isInvalidated() const {
    std::lock_guard lock(mutex_);
    return invalidated_;
}

}  // namespace kit
