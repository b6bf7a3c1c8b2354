/*
 * Turns a provider's asynchronous load into a blocking call. The first accepted type the provider
 * offers is requested, and the calling thread then turns its run loop until the answer clears a
 * shared flag. The flag and any load error live in a state object owned jointly by the caller and
 * the callback.
 */
#include "Utilities/NSItemProvider+VantoraUtils.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "foundation/URL.h"
#include "Utilities/NSThread+VantoraUtils.h"

namespace VantoraUtils {
namespace {

// The accepted kinds of shared item, in the order they are tried.
const char* const kAcceptedTypes[] = {kit::kUTTypeFileURL, kit::kUTTypeMovie, kit::kUTTypeImage};

std::any itemFromAnswer(const std::any& item) {
    if (const auto* data = std::any_cast<std::vector<std::uint8_t>>(&item)) {
        // Bytes that spell no URL become an empty item, which the block still receives and must
        // check for.
        auto url = kit::URL::URLWithString(std::string(data->begin(), data->end()));
        return url ? std::any(*url) : std::any();
    }
    return item;
}

}  // namespace

bool processFile(const kit::ItemProvider& provider, kit::Ref<kit::Error>* error,
                 const std::function<void(const std::any& item)>& block) {
    auto waitingThread = kit::Thread::current();
    const char* type = nullptr;
    for (const char* candidate : kAcceptedTypes) {
        if (provider.hasItemConformingToTypeIdentifier(candidate)) {
            type = candidate;
            break;
        }
    }
    if (!type) {
        // Nothing was attempted, so the out error stays untouched.
        return false;
    }
    struct State {
        std::atomic<bool> waiting{true};
        std::mutex mutex;
        kit::Ref<kit::Error> loadError;
    };
    auto state = std::make_shared<State>();
    provider.loadItemForTypeIdentifier(type, [state, block, waitingThread](const std::any& item,
                                                                            const kit::Ref<kit::Error>& failure) {
        if (failure) {
            std::lock_guard lock(state->mutex);
            state->loadError = failure;
        } else if (block) {
            block(itemFromAnswer(item));
        }
        // Cleared last, so the caller cannot return before the error is stored or the block has
        // finished.
        state->waiting = false;
        // The empty action gives the waiting run loop something to handle, so it comes round to
        // test the flag again.
        performAction(waitingThread, [] {});
    });
    auto runLoop = waitingThread->runLoop();
    // Other work can also end a turn, hence the loop; an answer that came already skips it.
    while (state->waiting) {
        runLoop->runOnce();
    }
    std::lock_guard lock(state->mutex);
    if (state->loadError && error) {
        *error = state->loadError;
    }
    return !state->loadError;
}

}  // namespace VantoraUtils
