#include "Utilities/VNTErrorRecovery.h"

kit::Ref<VNTErrorRecovery> VNTErrorRecovery::errorRecoveryWithBlock(Block block) {
    return kit::make<VNTErrorRecovery>(std::move(block));
}

VNTErrorRecovery::Block VNTErrorRecovery::block() const {
    std::lock_guard lock(mutex_);
    return block_;
}

void VNTErrorRecovery::setBlock(Block block) {
    std::lock_guard lock(mutex_);
    block_ = std::move(block);
}

bool VNTErrorRecovery::attemptRecoveryFromError(const kit::Ref<kit::Error>&, unsigned long) {
    // A copy runs outside the lock, so the block may replace itself.
    if (Block block = this->block()) {
        block();
    }
    return true;
}
