/*
 * Keeps a log of requests and uploads that server threads write while tests read it. One mutex
 * guards the lists, the counts and the observer, and readers get copies that later requests do not
 * change.
 */
#include "testserver/RequestRecorder.h"

namespace testserver {

void RequestRecorder::record(const RecordedRequest& request) {
    Observer observer;
    {
        std::lock_guard lock(mutex_);
        requests_.push_back(request);
        ++counts_[request.endpoint];
        // The observer is copied here and called after the lock is released, because the mutex is
        // not recursive: an observer that calls requests() or count() under the lock would
        // deadlock.
        observer = observer_;
    }
    if (observer) observer(request);
}

void RequestRecorder::recordUpload(const UploadRecord& upload) {
    std::lock_guard lock(mutex_);
    uploads_.push_back(upload);
}

void RequestRecorder::setObserver(Observer observer) {
    std::lock_guard lock(mutex_);
    observer_ = std::move(observer);
}

// The observer stays set; only what was recorded goes.
void RequestRecorder::clear() {
    std::lock_guard lock(mutex_);
    requests_.clear();
    uploads_.clear();
    counts_.clear();
}

std::vector<RecordedRequest> RequestRecorder::requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

std::vector<RecordedRequest> RequestRecorder::requests(Endpoint endpoint) const {
    std::lock_guard lock(mutex_);
    std::vector<RecordedRequest> result;
    for (const auto& request : requests_) {
        if (request.endpoint == endpoint) result.push_back(request);
    }
    return result;
}

size_t RequestRecorder::count(Endpoint endpoint) const {
    std::lock_guard lock(mutex_);
    const auto it = counts_.find(endpoint);
    return it == counts_.end() ? 0 : it->second;
}

std::vector<UploadRecord> RequestRecorder::uploads() const {
    std::lock_guard lock(mutex_);
    return uploads_;
}

}  // namespace testserver
