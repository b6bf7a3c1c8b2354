/*
 * Holds a process-wide table of scene factories and makes controllers from it. Registration fills
 * the table under a bundle key and storyboard name; a storyboard object carries just these two
 * names and looks its scenes up at each instantiation. Instantiation copies the factory out under
 * the lock, runs it on a new scene without the lock, ties controller and scene together and then
 * sends the awake calls. One mutex guards both maps.
 */
#include "appkit/Storyboard.h"

#include <map>
#include <mutex>
#include <tuple>

#include "appkit/SeguePerforming.h"

namespace kit {
namespace {

struct Registry {
    std::mutex mutex;
    // (bundle key, storyboard name) -> scene identifier -> factory
    std::map<std::pair<std::string, std::string>, std::map<std::string, Storyboard::SceneFactory>> scenes;
    // Maps the same key to the identifier of the initial scene, which need not be registered when
    // it is set.
    std::map<std::pair<std::string, std::string>, std::string> initial;
};

Registry& registry() {
    static auto* r = new Registry();  // lives for the whole process
    return *r;
}

}  // namespace

void Storyboard::registerScene(const std::string& bundleKey, const std::string& storyboardName,
                               const std::string& identifier, SceneFactory factory) {
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    // Registering an identifier again replaces its factory.
    r.scenes[{bundleKey, storyboardName}].insert_or_assign(identifier, std::move(factory));
}

void Storyboard::registerScene(const Ref<Bundle>& bundle, const std::string& storyboardName,
                               const std::string& identifier, SceneFactory factory) {
    registerScene(keyForBundle(bundle), storyboardName, identifier, std::move(factory));
}

void Storyboard::setInitialScene(const std::string& bundleKey, const std::string& storyboardName,
                                 const std::string& identifier) {
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    r.initial.insert_or_assign({bundleKey, storyboardName}, identifier);
}

void Storyboard::unregisterStoryboard(const std::string& bundleKey, const std::string& storyboardName) {
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    r.scenes.erase({bundleKey, storyboardName});
    r.initial.erase({bundleKey, storyboardName});
}

std::string Storyboard::keyForBundle(const Ref<Bundle>& bundle) {
    auto b = bundle ? bundle : Bundle::mainBundle();
    return b->bundleIdentifier().value_or(b->bundlePath());
}

Ref<Storyboard> Storyboard::storyboardWithName(const std::string& name, const Ref<Bundle>& bundle) {
    return storyboardWithName(name, keyForBundle(bundle));
}

Ref<Storyboard> Storyboard::storyboardWithName(const std::string& name, const std::string& bundleKey) {
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    if (!r.scenes.contains({bundleKey, name})) {
        return nullptr;
    }
    return make<Storyboard>(bundleKey, name);
}

Ref<Object> Storyboard::instantiateControllerWithIdentifier(const std::string& identifier) {
    // The factory is copied so that it can run after the lock is released; a factory that
    // registers or instantiates another scene would otherwise lock the same mutex twice.
    SceneFactory factory;
    {
        auto& r = registry();
        std::lock_guard lock(r.mutex);
        auto board = r.scenes.find({bundleKey_, name_});
        if (board == r.scenes.end()) {
            return nullptr;
        }
        auto scene = board->second.find(identifier);
        if (scene == board->second.end()) {
            return nullptr;
        }
        factory = scene->second;
    }
    auto scene = make<StoryboardScene>(std::static_pointer_cast<Storyboard>(shared_from_this()), identifier);
    auto controller = factory(scene);
    if (!controller) {
        return nullptr;
    }
    // The controller holds its scene; the scene must not hold the controller back.
    scene->release(controller.get());
    // A controller that the factory also kept is taken off the list and put at its front, so it is
    // awakened once and before the scene's other objects.
    std::erase_if(scene->toAwake_, [&](const WeakRef<Object>& o) { return o.lock() == controller; });
    scene->toAwake_.insert(scene->toAwake_.begin(), controller);
    // The controller gets its scene before the awake calls, so awakeFromNib can already use it,
    // and it keeps the scene alive after this method returns.
    if (auto* performing = dynamic_cast<SeguePerforming*>(controller.get())) {
        performing->setStoryboardScene(scene);
    }
    scene->awakeObjects();
    return controller;
}

Ref<Object> Storyboard::instantiateInitialController() {
    std::string identifier;
    {
        auto& r = registry();
        std::lock_guard lock(r.mutex);
        auto it = r.initial.find({bundleKey_, name_});
        if (it == r.initial.end()) {
            return nullptr;
        }
        identifier = it->second;
    }
    // The lock must be released by now, because this call takes it again.
    return instantiateControllerWithIdentifier(identifier);
}

}  // namespace kit
