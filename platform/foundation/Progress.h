#pragma once

#include <atomic>
#include <cstdint>

#include "foundation/Object.h"

namespace kit {

// Work done out of a total, safe to update from any thread. Either count below zero makes
// the progress indeterminate.
class Progress : public Object {
public:
    explicit Progress(std::int64_t totalUnitCount = -1) : total_(totalUnitCount) {}
    static Ref<Progress> withTotalUnitCount(std::int64_t total) { return make<Progress>(total); }

    std::int64_t totalUnitCount() const { return total_.load(); }
    void setTotalUnitCount(std::int64_t total) { total_ = total; }
    std::int64_t completedUnitCount() const { return completed_.load(); }
    void setCompletedUnitCount(std::int64_t completed) { completed_ = completed; }

    bool isIndeterminate() const { return total_.load() < 0 || completed_.load() < 0; }
    // Between 0 and 1; 0 for an indeterminate progress or a total of 0.
    double fractionCompleted() const {
        auto total = total_.load();
        auto completed = completed_.load();
        if (total <= 0 || completed < 0) {
            return 0.0;
        }
        return completed >= total ? 1.0 : static_cast<double>(completed) / static_cast<double>(total);
    }

private:
    std::atomic<std::int64_t> total_;
    std::atomic<std::int64_t> completed_{0};
};

}  // namespace kit
