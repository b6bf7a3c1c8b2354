#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "Utilities/VNTOperationQueue.h"
#include "Utilities/VNTStringTokenizer.h"

namespace kit {
class TextField;
class ProgressIndicator;
}  // namespace kit

inline constexpr const char* VNTTargetOperationQueueChangedNotificationName =
    "VNTTargetOperationQueueChangedNotificationName";
inline constexpr const char* VNTTargetOperationQueueNotificationOperations =
    "VNTTargetOperationQueueNotificationOperations";

// The queue of user-level tasks: it sends each task its enqueued event, keeps one status
// line of its running tasks, drives a progress indicator and a label, and announces every
// change of its operations on the main thread.
class VNTTargetOperationQueue : public VNTOperationQueue {
public:
    using Operations = std::vector<kit::Ref<kit::Operation>>;

    void postInit() override;
    void operationsChanged() override;
    std::optional<std::string> messageForOperations(const Operations& operations) const;
    // Main thread only.
    void updateUI();
    void _updateUIWithOperations(const Operations& operations);

    std::optional<std::string> message() const;
    kit::Ref<VNTStringTokenizer> tokenizer() const { return tokenizer_; }
    void setMessageLabel(const kit::Ref<kit::TextField>& label);
    kit::Ref<kit::TextField> messageLabel() const;
    void setProgressView(const kit::Ref<kit::ProgressIndicator>& indicator);
    kit::Ref<kit::ProgressIndicator> progressView() const;

protected:
    void enqueueOperation(const kit::Ref<kit::Operation>& operation) override;

private:
    mutable std::mutex mutex_;
    std::mutex changeMutex_;
    std::uint64_t changeSequence_ = 0;  // guarded by changeMutex_
    std::uint64_t shownSequence_ = 0;   // main thread only
    std::optional<std::string> message_;
    kit::Ref<VNTStringTokenizer> tokenizer_;
    kit::WeakRef<kit::TextField> messageLabel_;
    kit::WeakRef<kit::ProgressIndicator> progressView_;
};
