#pragma once

#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "testserver/Endpoint.h"

namespace testserver {

// Faults that tests arm ahead of the requests they should hit. Each armed fault is used once
// per matching request until it runs out. Thread-safe.
class FaultInjector {
public:
    struct Failure {
        int status = 500;
        std::string body;
    };

    // The next `count` requests (of one endpoint, when given) are answered with this status and
    // body instead of being handled. Plans apply in the order they were armed.
    void failNext(int count, int status, std::string body, std::optional<Endpoint> only = std::nullopt);
    std::optional<Failure> takeFailure(Endpoint endpoint);

    // The next upload of that file name (of that part, or of the whole file when no part is
    // given) has its connection cut after `afterBytes` bytes of its body arrived.
    void dropDuringUpload(std::string filename, std::optional<int> chunk, uint64_t afterBytes);
    std::optional<uint64_t> takeDrop(const std::string& filename, std::optional<int> chunk);

    void clear();

private:
    struct FailurePlan {
        int remaining;
        Failure failure;
        std::optional<Endpoint> only;
    };
    struct DropPlan {
        std::string filename;
        std::optional<int> chunk;
        uint64_t afterBytes;
    };

    std::mutex mutex_;
    std::deque<FailurePlan> failures_;
    std::vector<DropPlan> drops_;
};

}  // namespace testserver
