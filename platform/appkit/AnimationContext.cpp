/*
 * Keeps a stack of open groupings above base settings that last for the process. Settings made
 * through currentContext go to the innermost grouping and end with it, or to the base when none is
 * open.
 */
#include "appkit/AnimationContext.h"

#include <vector>

#include "foundation/DispatchQueue.h"

namespace kit {
namespace {

struct Groupings {
    AnimationContext base;
    std::vector<AnimationContext> open;
};

Groupings& groupings() {
    static auto* g = new Groupings();  // main thread only; lives for the process
    return *g;
}

}  // namespace

AnimationContext& AnimationContext::currentContext() {
    auto& g = groupings();
    return g.open.empty() ? g.base : g.open.back();
}

void AnimationContext::beginGrouping() {
    auto& g = groupings();
    AnimationContext context;
    // Only the duration is inherited: inside a 0.5 s grouping a new one starts at 0.5 s, but with
    // no timing function and implicit animation off.
    context.duration_ = currentContext().duration_;
    g.open.push_back(std::move(context));
}

void AnimationContext::endGrouping() {
    auto& g = groupings();
    if (g.open.empty()) {
        return;
    }
    // Moved out before the pop destroys it, as its handler and final duration are still needed.
    AnimationContext closed = std::move(g.open.back());
    g.open.pop_back();
    if (closed.completionHandler_) {
        DispatchQueue::main().after(secondsF(closed.duration_), std::move(closed.completionHandler_));
    }
}

int AnimationContext::groupingDepth() { return int(groupings().open.size()); }

void AnimationContext::runAnimationGroup(const std::function<void(AnimationContext&)>& changes,
                                         std::function<void()> completion) {
    beginGrouping();
    if (completion) {
        currentContext().setCompletionHandler(std::move(completion));
    }
    if (changes) {
        changes(currentContext());
    }
    endGrouping();
}

}  // namespace kit
