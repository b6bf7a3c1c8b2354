/*
 * Ends an extension's request once, as completed or cancelled, and tells the interested parties on
 * the main queue. Both ways of ending go through end, where the first call wins and later ones
 * change nothing. The mutex guards the state, the results and the handler.
 */
#include "services/ExtensionContext.h"

#include "foundation/DispatchQueue.h"

namespace kit {

bool ExtensionContext::end(State state, std::vector<Ref<ExtensionItem>> items, const Ref<Error>& error) {
    EndHandler handler;
    {
        std::lock_guard lock(mutex_);
        if (state_ != State::Open) {
            return false;
        }
        state_ = state;
        returnedItems_ = std::move(items);
        cancellationError_ = error;
        // Copied under the lock but called later without it, so the handler can call state or
        // returnedItems, which take the same mutex.
        handler = endHandler_;
    }
    if (handler) {
        // The queued block holds a reference, so the context lives until the handler has run.
        auto self = std::static_pointer_cast<ExtensionContext>(shared_from_this());
        DispatchQueue::main().async([handler, self] { handler(self); });
    }
    return true;
}

void ExtensionContext::completeRequestReturningItems(std::vector<Ref<ExtensionItem>> items,
                                                     std::function<void(bool expired)> completion) {
    // Calling end first closes the request even without a completion block. If the request had
    // already ended, the block is not run at all.
    if (end(State::Completed, std::move(items), nullptr) && completion) {
        DispatchQueue::main().async([completion] { completion(false); });
    }
}

void ExtensionContext::cancelRequestWithError(const Ref<Error>& error) {
    end(State::Cancelled, {}, error);
}

ExtensionContext::State ExtensionContext::state() const {
    std::lock_guard lock(mutex_);
    return state_;
}

std::vector<Ref<ExtensionItem>> ExtensionContext::returnedItems() const {
    std::lock_guard lock(mutex_);
    return returnedItems_;
}

Ref<Error> ExtensionContext::cancellationError() const {
    std::lock_guard lock(mutex_);
    return cancellationError_;
}

// Must be set before the request ends, since end looks for a handler only at that moment.
void ExtensionContext::setEndHandler(EndHandler handler) {
    std::lock_guard lock(mutex_);
    endHandler_ = std::move(handler);
}

}  // namespace kit
