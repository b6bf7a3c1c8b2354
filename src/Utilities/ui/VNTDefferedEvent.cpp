/*
 * Runs a block after a delay on the performing thread's run loop, restarting the wait at each
 * perform. One mutex guards the settings, the pending timer with its loop, and the generation
 * count; it is released before a timer is cancelled or the block runs. The timer holds the event
 * weakly, so it does not keep the event alive.
 */
#include "Utilities/ui/VNTDefferedEvent.h"

kit::Ref<VNTDefferedEvent> VNTDefferedEvent::defferedEventWithTimeout(double timeout, Block block) {
    auto event = kit::make<VNTDefferedEvent>();
    event->setTimeout(timeout);
    event->setBlock(std::move(block));
    return event;
}

VNTDefferedEvent::~VNTDefferedEvent() { cancelPending(); }

double VNTDefferedEvent::timeout() const {
    std::lock_guard lock(mutex_);
    return timeout_;
}

void VNTDefferedEvent::setTimeout(double seconds) {
    std::lock_guard lock(mutex_);
    timeout_ = seconds;
}

void VNTDefferedEvent::setBlock(Block block) {
    std::lock_guard lock(mutex_);
    block_ = std::move(block);
}

void VNTDefferedEvent::cancelPending() {
    kit::Ref<kit::RunLoop> loop;
    kit::RunLoop::TimerId timer = 0;
    {
        std::lock_guard lock(mutex_);
        loop = std::move(pendingLoop_);
        pendingLoop_.reset();
        timer = std::exchange(pendingTimer_, 0);
    }
    if (loop) {
        loop->cancelTimer(timer);
    }
}

void VNTDefferedEvent::perform() {
    cancelPending();
    auto loop = kit::RunLoop::current();
    kit::WeakRef<VNTDefferedEvent> weakSelf = std::static_pointer_cast<VNTDefferedEvent>(shared_from_this());
    std::lock_guard lock(mutex_);
    // A timer whose callback has already begun on another thread may escape the cancel. Its
    // captured number, say 1, then differs from the new 2 and it returns.
    std::uint64_t generation = ++generation_;
    pendingLoop_ = loop;
    pendingTimer_ = loop->addTimer(kit::Clock::now() + kit::secondsF(timeout_), [weakSelf, generation] {
        auto self = weakSelf.lock();
        if (!self) {
            return;
        }
        {
            std::lock_guard lock(self->mutex_);
            if (generation != self->generation_) {
                return;  // a later perform has put the event off again
            }
            self->pendingLoop_.reset();
            self->pendingTimer_ = 0;
        }
        self->fire();
    });
}

void VNTDefferedEvent::fire() {
    Block block;
    {
        std::lock_guard lock(mutex_);
        // Copied so that the block runs unlocked and may itself call setBlock or perform, which
        // take this non-recursive mutex.
        block = block_;
    }
    if (block) {
        block();
    }
}
