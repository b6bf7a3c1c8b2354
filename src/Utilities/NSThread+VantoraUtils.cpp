/*
 * Hands blocks to a thread's run loop through one overload, which drops the call if the thread or
 * block is missing. The others only fix the wait flag or the thread. The queued closure owns the
 * block.
 */
#include "Utilities/NSThread+VantoraUtils.h"

namespace VantoraUtils {

void performAction(const kit::Ref<kit::Thread>& thread, std::function<void()> block, bool wait) {
    if (!thread || !block) {
        return;
    }
    thread->performAction([block = std::move(block)] { _performAction(block); }, wait);
}

void performAction(const kit::Ref<kit::Thread>& thread, std::function<void()> block) {
    performAction(thread, std::move(block), false);
}

void _performAction(const std::function<void()>& block) {
    if (block) {
        block();
    }
}

void performOnMainAndWait(std::function<void()> block) {
    performAction(kit::Thread::mainThread(), std::move(block), true);
}

}  // namespace VantoraUtils
