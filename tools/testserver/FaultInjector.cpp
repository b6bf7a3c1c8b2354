/*
 * Holds two lists of armed faults, canned failures and upload cuts, both guarded by mutex_. Arming
 * appends and taking searches from the front; taking also uses the fault up, so it belongs once to
 * each request.
 */
#include "testserver/FaultInjector.h"

#include <algorithm>

namespace testserver {

void FaultInjector::failNext(int count, int status, std::string body, std::optional<Endpoint> only) {
    // takeFailure removes a plan when its count reaches exactly 0, so one armed with 0 or less
    // would never run out.
    if (count <= 0) return;
    std::lock_guard lock(mutex_);
    failures_.push_back({count, {status, std::move(body)}, only});
}

std::optional<FaultInjector::Failure> FaultInjector::takeFailure(Endpoint endpoint) {
    std::lock_guard lock(mutex_);
    for (auto it = failures_.begin(); it != failures_.end(); ++it) {
        if (it->only && *it->only != endpoint) continue;
        // Copied first, as erasing destroys the plan.
        Failure failure = it->failure;
        if (--it->remaining == 0) failures_.erase(it);
        return failure;
    }
    return std::nullopt;
}

void FaultInjector::dropDuringUpload(std::string filename, std::optional<int> chunk, uint64_t afterBytes) {
    std::lock_guard lock(mutex_);
    drops_.push_back({std::move(filename), chunk, afterBytes});
}

std::optional<uint64_t> FaultInjector::takeDrop(const std::string& filename, std::optional<int> chunk) {
    std::lock_guard lock(mutex_);
    const auto it = std::find_if(drops_.begin(), drops_.end(), [&](const DropPlan& plan) {
        // A plan without a part matches only an upload without one; part 0 is not the same as
        // none.
        return plan.filename == filename && plan.chunk == chunk;
    });
    if (it == drops_.end()) return std::nullopt;
    const uint64_t afterBytes = it->afterBytes;
    drops_.erase(it);
    return afterBytes;
}

void FaultInjector::clear() {
    std::lock_guard lock(mutex_);
    failures_.clear();
    drops_.clear();
}

}  // namespace testserver
