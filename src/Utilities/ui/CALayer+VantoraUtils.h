#pragma once

#include <string>
#include <vector>

#include "appkit/Animation.h"
#include "appkit/Layer.h"
#include "Utilities/ui/VNTAnimationGroup.h"

// Builds animation groups on a layer and runs them under a key. A group keeps its end state:
// when it stops, the layer takes the end values of its basic animations and drops the group,
// so the steps that callers chain with setOnEnd run after that. A group that another one has
// replaced under its key leaves the layer to the newer one. Each operation answers the group;
// none for a missing layer. Main thread only.
namespace VantoraUtils {

using Animations = std::vector<kit::Ref<kit::Animation>>;

// The base: builds the group with the named timing function without adding it.
kit::Ref<VNTAnimationGroup> prepareAnimations(const kit::Ref<kit::Layer>& layer, const Animations& animations,
                                              double duration, const std::string& functionName,
                                              const std::string& key);
// The same, added to the layer under the key.
kit::Ref<VNTAnimationGroup> animations(const kit::Ref<kit::Layer>& layer, const Animations& animations,
                                       double duration, const std::string& functionName, const std::string& key);

kit::Ref<VNTAnimationGroup> linearAnimations(const kit::Ref<kit::Layer>& layer, const Animations& animations,
                                             double duration, const std::string& key);
kit::Ref<VNTAnimationGroup> prepareLinearAnimations(const kit::Ref<kit::Layer>& layer, const Animations& animations,
                                                    double duration, const std::string& key);
kit::Ref<VNTAnimationGroup> easeInEaseOut(const kit::Ref<kit::Layer>& layer, const Animations& animations,
                                          double duration, const std::string& key);
kit::Ref<VNTAnimationGroup> easeIn(const kit::Ref<kit::Layer>& layer, const Animations& animations, double duration,
                                   const std::string& key);
kit::Ref<VNTAnimationGroup> easeOut(const kit::Ref<kit::Layer>& layer, const Animations& animations, double duration,
                                    const std::string& key);
kit::Ref<VNTAnimationGroup> prepareEaseOut(const kit::Ref<kit::Layer>& layer, const Animations& animations,
                                           double duration, const std::string& key);

}  // namespace VantoraUtils
