#pragma once

#include <functional>
#include <string>

#include "appkit/StoryboardScene.h"
#include "foundation/Bundle.h"
#include "foundation/Object.h"

namespace kit {

// An interface file of scenes, as C++ factories registered by bundle, storyboard name and
// scene identifier. A factory builds the scene's controller (a view controller or a window
// controller) and the scene's objects, connects the outlets, gives a view controller the
// loader of its views and declares the scene's segues; it answers the controller. Bundles
// are named by their identifier (their path when they have none).
class Storyboard : public Object {
public:
    using SceneFactory = std::function<Ref<Object>(const Ref<StoryboardScene>& scene)>;

    Storyboard(std::string bundleKey, std::string name) : bundleKey_(std::move(bundleKey)), name_(std::move(name)) {}

    static void registerScene(const std::string& bundleKey, const std::string& storyboardName,
                              const std::string& identifier, SceneFactory factory);
    static void registerScene(const Ref<Bundle>& bundle, const std::string& storyboardName,
                              const std::string& identifier, SceneFactory factory);
    static void setInitialScene(const std::string& bundleKey, const std::string& storyboardName,
                                const std::string& identifier);
    // Drops every scene of a storyboard (tests start over with it).
    static void unregisterStoryboard(const std::string& bundleKey, const std::string& storyboardName);
    // The key under which a bundle's storyboards are registered.
    static std::string keyForBundle(const Ref<Bundle>& bundle);

    // The storyboard of the bundle (the main bundle for none); none when the bundle has no
    // scene registered under that name.
    static Ref<Storyboard> storyboardWithName(const std::string& name, const Ref<Bundle>& bundle = nullptr);
    static Ref<Storyboard> storyboardWithName(const std::string& name, const std::string& bundleKey);

    const std::string& name() const { return name_; }
    const std::string& bundleKey() const { return bundleKey_; }

    // A new controller of the scene with its objects; none for an unknown identifier.
    Ref<Object> instantiateControllerWithIdentifier(const std::string& identifier);
    Ref<Object> instantiateInitialController();

private:
    std::string bundleKey_;
    std::string name_;
};

}  // namespace kit
