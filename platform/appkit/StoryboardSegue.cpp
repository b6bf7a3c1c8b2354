/*
 * Builds plain segues around a handler and runs it when they are performed; without a handler,
 * performing does nothing.
 */
#include "appkit/StoryboardSegue.h"

namespace kit {

Ref<StoryboardSegue> StoryboardSegue::segueWithIdentifier(const std::string& identifier, const Ref<Object>& source,
                                                          const Ref<Object>& destination,
                                                          std::function<void()> performHandler) {
    auto segue = make<StoryboardSegue>(identifier, source, destination);
    segue->setPerformHandler(std::move(performHandler));
    return segue;
}

void StoryboardSegue::perform() {
    // A copy is run, so a handler that sets another handler on this segue does not destroy itself
    // while running.
    if (auto handler = performHandler_) {
        handler();
    }
}

}  // namespace kit
