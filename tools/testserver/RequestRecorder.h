#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <vector>

#include "testserver/RecordedRequest.h"
#include "testserver/UploadRecord.h"

namespace testserver {

// The requests and uploads the server received, in arrival order, with a count per endpoint;
// an optional observer sees each request as it is recorded. Thread-safe.
class RequestRecorder {
public:
    using Observer = std::function<void(const RecordedRequest&)>;

    void record(const RecordedRequest& request);
    void recordUpload(const UploadRecord& upload);
    void setObserver(Observer observer);
    void clear();

    std::vector<RecordedRequest> requests() const;
    std::vector<RecordedRequest> requests(Endpoint endpoint) const;
    size_t count(Endpoint endpoint) const;
    std::vector<UploadRecord> uploads() const;

private:
    mutable std::mutex mutex_;
    std::vector<RecordedRequest> requests_;
    std::vector<UploadRecord> uploads_;
    std::map<Endpoint, size_t> counts_;
    Observer observer_;
};

}  // namespace testserver
