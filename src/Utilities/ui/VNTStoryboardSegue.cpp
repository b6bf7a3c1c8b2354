/*
 * Guards the sender with a mutex, so that it can be set and read on different threads; the
 * completion has no such lock.
 */
#include "Utilities/ui/VNTStoryboardSegue.h"

kit::Ref<kit::Object> VNTStoryboardSegue::segueSender() const {
    std::lock_guard lock(senderMutex_);
    return segueSender_;
}

void VNTStoryboardSegue::setSegueSender(const kit::Ref<kit::Object>& sender) {
    std::lock_guard lock(senderMutex_);
    segueSender_ = sender;
}

void VNTStoryboardSegue::runCompletion() {
    // Calls a copy, so a completion that replaces completion_ does not destroy the function still
    // running.
    if (auto completion = completion_) {
        completion();
    }
}
