/*
 * Runs several animations on a layer as one group and makes their end values permanent.
 * prepareAnimations builds the group and its end handler, animations also adds it to the layer,
 * and the named variants only choose the timing function. A group from a prepare variant must be
 * added by the caller under the same key, because the handler looks up and removes the animation
 * by that key.
 */
#include "Utilities/ui/CALayer+VantoraUtils.h"

#include "appkit/BasicAnimation.h"
#include "appkit/MediaTimingFunction.h"

namespace VantoraUtils {

kit::Ref<VNTAnimationGroup> prepareAnimations(const kit::Ref<kit::Layer>& layer, const Animations& animations,
                                              double duration, const std::string& functionName,
                                              const std::string& key) {
    if (!layer) {
        return nullptr;
    }
    auto group = kit::make<VNTAnimationGroup>();
    group->setTimingFunction(kit::MediaTimingFunction::functionWithName(functionName));
    group->setAnimations(animations);
    group->setDuration(duration);
    // The finished group stays on the layer showing its end values until the handler has stored
    // them.
    group->setFillMode(kit::kFillModeForwards);
    group->setRemovedOnCompletion(false);

    // The group owns the handler, so a strong reference to the group would be a cycle keeping it
    // alive, and one to the layer would tie the layer's life to the group. The list and key are
    // captured by value because the handler runs after this call has returned.
    kit::WeakRef<kit::Layer> weakLayer = layer;
    kit::WeakRef<VNTAnimationGroup> weakGroup = group;
    group->setOnEnd([weakLayer, weakGroup, animations, key] {
        auto layer = weakLayer.lock();
        auto group = weakGroup.lock();
        if (!layer || !group) {
            return;
        }
        // A newer animation under the same key owns these properties now: neither its values
        // nor its run may be cut short by this group's end.
        auto current = layer->animationForKey(key);
        // With nothing left under the key, the test lets the handler go on, and the end values are
        // still written.
        if (current && current != group) {
            return;
        }
        for (const auto& animation : animations) {
            // Other kinds of animation, such as one along a path, are passed over, and the handler
            // stores no end value for them.
            if (auto basic = std::dynamic_pointer_cast<kit::BasicAnimation>(animation)) {
                layer->setValue(basic->keyPath(), basic->toValue());
            }
        }
        // Removal comes last: the layer already has the end values by then, whereas removing first
        // could show the old ones for a moment.
        layer->removeAnimationForKey(key);
    });
    return group;
}

kit::Ref<VNTAnimationGroup> animations(const kit::Ref<kit::Layer>& layer, const Animations& animations,
                                       double duration, const std::string& functionName, const std::string& key) {
    auto group = prepareAnimations(layer, animations, duration, functionName, key);
    // The group is null just when the layer is, so this test guards the layer too.
    if (group) {
        layer->addAnimation(group, key);
    }
    return group;
}

kit::Ref<VNTAnimationGroup> linearAnimations(const kit::Ref<kit::Layer>& layer, const Animations& list,
                                             double duration, const std::string& key) {
    // The parameter is called list because one named animations would hide the function called
    // here.
    return animations(layer, list, duration, kit::kMediaTimingFunctionLinear, key);
}

kit::Ref<VNTAnimationGroup> prepareLinearAnimations(const kit::Ref<kit::Layer>& layer, const Animations& list,
                                                    double duration, const std::string& key) {
    // The group comes back not yet on the layer, so nothing moves until the caller adds it.
    return prepareAnimations(layer, list, duration, kit::kMediaTimingFunctionLinear, key);
}

kit::Ref<VNTAnimationGroup> easeInEaseOut(const kit::Ref<kit::Layer>& layer, const Animations& list, double duration,
                                          const std::string& key) {
    return animations(layer, list, duration, kit::kMediaTimingFunctionEaseInEaseOut, key);
}

kit::Ref<VNTAnimationGroup> easeIn(const kit::Ref<kit::Layer>& layer, const Animations& list, double duration,
                                   const std::string& key) {
    return animations(layer, list, duration, kit::kMediaTimingFunctionEaseIn, key);
}

kit::Ref<VNTAnimationGroup> easeOut(const kit::Ref<kit::Layer>& layer, const Animations& list, double duration,
                                    const std::string& key) {
    return animations(layer, list, duration, kit::kMediaTimingFunctionEaseOut, key);
}

kit::Ref<VNTAnimationGroup> prepareEaseOut(const kit::Ref<kit::Layer>& layer, const Animations& list,
                                           double duration, const std::string& key) {
    // As with the linear variant, the end handler is already set, and a null layer gives null.
    return prepareAnimations(layer, list, duration, kit::kMediaTimingFunctionEaseOut, key);
}

}  // namespace VantoraUtils
