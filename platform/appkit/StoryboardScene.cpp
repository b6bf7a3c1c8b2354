/*
 * Keeps the objects of a scene alive in one list and notes them weakly in a second one until they
 * are told to awake.
 */
#include "appkit/StoryboardScene.h"

#include <algorithm>

#include "appkit/NibAwakening.h"

namespace kit {

void StoryboardScene::keepObject(const Ref<Object>& object) {
    if (!object || std::find(objects_.begin(), objects_.end(), object) != objects_.end()) {
        return;
    }
    objects_.push_back(object);
    toAwake_.push_back(object);
}

void StoryboardScene::awakeObjects() {
    // The list is taken out first, since awakeFromNib may keep further objects and so change it
    // during the loop; those wait for the next call.
    auto pending = std::move(toAwake_);
    toAwake_.clear();
    for (const auto& weak : pending) {
        auto object = weak.lock();
        if (auto* awakening = dynamic_cast<NibAwakening*>(object.get())) {
            awakening->awakeFromNib();
        }
    }
}

const SegueDeclaration* StoryboardScene::segueNamed(const std::string& identifier) const {
    // With a repeated identifier the segue declared first wins.
    for (const auto& segue : segues_) {
        if (segue.identifier == identifier) {
            return &segue;
        }
    }
    return nullptr;
}

void StoryboardScene::release(const Object* object) {
    std::erase_if(objects_, [&](const Ref<Object>& o) { return o.get() == object; });
}

}  // namespace kit
