#pragma once

#include <cstdint>
#include <functional>
#include <mutex>

#include "foundation/Object.h"
#include "foundation/RunLoop.h"

// A debounced event: each perform puts off the block until timeout seconds after the last
// perform, so a burst of performs runs it once. At most one fire is pending, on the run
// loop of the thread that performed last.
class VNTDefferedEvent : public kit::Object {
public:
    using Block = std::function<void()>;

    static kit::Ref<VNTDefferedEvent> defferedEventWithTimeout(double timeout, Block block);
    ~VNTDefferedEvent() override;

    double timeout() const;
    void setTimeout(double seconds);
    void setBlock(Block block);

    // Cancels the pending fire and schedules one after the timeout.
    void perform();
    // Runs the block when one is set.
    void fire();

private:
    void cancelPending();

    mutable std::mutex mutex_;
    double timeout_ = 0;
    Block block_;
    kit::Ref<kit::RunLoop> pendingLoop_;
    kit::RunLoop::TimerId pendingTimer_ = 0;
    std::uint64_t generation_ = 0;  // counts performs, so a superseded fire does nothing
};
