#include "Framework/VNTTargetOperationQueue.h"

#include "foundation/NotificationCenter.h"
#include "Framework/VNTTargetOperation.h"
#include "Utilities/NSThread+VantoraUtils.h"

void VNTTargetOperationQueue::postInit() {
    VNTOperationQueue::postInit();
    tokenizer_ = kit::make<VNTStringTokenizer>();
    tokenizer_->setMoreMessage("%lu more operations");
}

void VNTTargetOperationQueue::addOperation(const kit::Ref<kit::Operation>& operation) {
    if (auto task = std::dynamic_pointer_cast<VNTTargetOperation>(operation)) {
        task->operationEnqueued();
    }
    VNTOperationQueue::addOperation(operation);
}

void VNTTargetOperationQueue::operationsChanged() {
    auto line = messageForOperations(independentOperations());
    {
        std::lock_guard lock(mutex_);
        message_ = line;
    }
    VNTOperationQueue::operationsChanged();
    auto snapshot = operations();
    auto self = sharedAs<VNTTargetOperationQueue>();
    VantoraUtils::performOnMainAndWait([self, snapshot] {
        kit::UserInfo info{{VNTTargetOperationQueueNotificationOperations, snapshot}};
        kit::NotificationCenter::defaultCenter().post(VNTTargetOperationQueueChangedNotificationName, self,
                                                      std::move(info));
    });
}

std::optional<std::string> VNTTargetOperationQueue::messageForOperations(const Operations& operations) const {
    VNTStringTokenizer::Tokens tokens;
    for (const auto& operation : operations) {
        auto vntOperation = std::dynamic_pointer_cast<VNTOperation>(operation);
        if (auto token = vntOperation ? vntOperation->message() : nullptr) {
            tokens.push_back(token);
        }
    }
    return tokenizer_->stringForTokens(tokens);
}

std::optional<std::string> VNTTargetOperationQueue::message() const {
    std::lock_guard lock(mutex_);
    return message_;
}
