#pragma once

#include <functional>
#include <mutex>
#include <vector>

#include "foundation/Error.h"
#include "foundation/Object.h"
#include "services/ExtensionItem.h"

namespace kit {

// One request of a host (the share sheet) to an extension: the items the user shared, and
// the end of the request, which the extension reports once, by completing it (handing
// items back) or by cancelling it with an error. The host hears the end through its end
// handler, and the extension its completion, on the main queue after the call returns.
// Requests after the first end are ignored. Safe from any thread.
class ExtensionContext : public Object {
public:
    enum class State { Open, Completed, Cancelled };
    using EndHandler = std::function<void(const Ref<ExtensionContext>& context)>;

    explicit ExtensionContext(std::vector<Ref<ExtensionItem>> inputItems) : inputItems_(std::move(inputItems)) {}

    const std::vector<Ref<ExtensionItem>>& inputItems() const { return inputItems_; }

    // The completion gets whether the host had already let the request expire (never here).
    void completeRequestReturningItems(std::vector<Ref<ExtensionItem>> items,
                                       std::function<void(bool expired)> completion = nullptr);
    void cancelRequestWithError(const Ref<Error>& error);

    State state() const;
    std::vector<Ref<ExtensionItem>> returnedItems() const;
    Ref<Error> cancellationError() const;

    // Set by the host before the extension runs.
    void setEndHandler(EndHandler handler);

private:
    // Records the end when the request is still open; answers whether it was.
    bool end(State state, std::vector<Ref<ExtensionItem>> items, const Ref<Error>& error);

    const std::vector<Ref<ExtensionItem>> inputItems_;
    mutable std::mutex mutex_;
    State state_ = State::Open;
    std::vector<Ref<ExtensionItem>> returnedItems_;
    Ref<Error> cancellationError_;
    EndHandler endHandler_;
};

}  // namespace kit
