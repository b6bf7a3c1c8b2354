#pragma once

#include <functional>
#include <mutex>

#include "foundation/Error.h"

// The recovery attempter that carries a retry block inside an error: recovering runs the
// block. The block may be read and replaced from any thread.
class VNTErrorRecovery : public kit::ErrorRecoveryAttempter {
public:
    using Block = std::function<void()>;

    explicit VNTErrorRecovery(Block block = {}) : block_(std::move(block)) {}
    static kit::Ref<VNTErrorRecovery> errorRecoveryWithBlock(Block block);

    Block block() const;
    void setBlock(Block block);

    // Runs the block and answers true; the error and the option are not looked at.
    bool attemptRecoveryFromError(const kit::Ref<kit::Error>& error, unsigned long optionIndex) override;

private:
    mutable std::mutex mutex_;
    Block block_;
};
