#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "Utilities/VNTOperationQueue.h"
#include "Utilities/VNTStringTokenizer.h"

inline constexpr const char* VNTTargetOperationQueueChangedNotificationName =
    "VNTTargetOperationQueueChangedNotificationName";
inline constexpr const char* VNTTargetOperationQueueNotificationOperations =
    "VNTTargetOperationQueueNotificationOperations";

// The queue of user-level tasks: it sends each task its enqueued event, keeps one status
// line of its running tasks, and announces every change of its operations on the main
// thread.
class VNTTargetOperationQueue : public VNTOperationQueue {
public:
    using Operations = std::vector<kit::Ref<kit::Operation>>;

    void postInit() override;
    void operationsChanged() override;
    void addOperation(const kit::Ref<kit::Operation>& operation) override;
    std::optional<std::string> messageForOperations(const Operations& operations) const;

    std::optional<std::string> message() const;
    kit::Ref<VNTStringTokenizer> tokenizer() const { return tokenizer_; }

private:
    mutable std::mutex mutex_;
    std::optional<std::string> message_;
    kit::Ref<VNTStringTokenizer> tokenizer_;
};
