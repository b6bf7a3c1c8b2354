/*
 * Keeps one process-wide table of nib factories, keyed by bundle key and nib name, and runs the
 * matching one on load. Registering and loading share the table's mutex, but the factory itself
 * runs with the mutex released. A nib has to be registered before it is loaded, or the load
 * answers false and makes nothing.
 */
#include "appkit/Nib.h"

#include <map>
#include <mutex>

#include "appkit/NibAwakening.h"
#include "appkit/Storyboard.h"

namespace kit {
namespace {

struct Registry {
    std::mutex mutex;
    std::map<std::pair<std::string, std::string>, Nib::NibFactory> nibs;
};

Registry& registry() {
    static auto* r = new Registry();  // lives for the whole process
    return *r;
}

}  // namespace

void Nib::registerNib(const std::string& bundleKey, const std::string& name, NibFactory factory) {
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    // Registering the same pair again replaces the earlier factory.
    r.nibs.insert_or_assign({bundleKey, name}, std::move(factory));
}

void Nib::registerNib(const Ref<Bundle>& bundle, const std::string& name, NibFactory factory) {
    registerNib(Storyboard::keyForBundle(bundle), name, std::move(factory));
}

bool Nib::loadNibNamed(const std::string& name, const Ref<Bundle>& bundle, const Ref<Object>& owner,
                       std::vector<Ref<Object>>* objects) {
    NibFactory factory;
    {
        auto& r = registry();
        std::lock_guard lock(r.mutex);
        auto it = r.nibs.find({Storyboard::keyForBundle(bundle), name});
        if (it == r.nibs.end()) {
            return false;
        }
        // Copied out so that the factory can itself load or register a nib: the mutex is not
        // recursive.
        factory = it->second;
    }
    auto made = factory(owner);
    for (const auto& object : made) {
        if (auto* awakening = dynamic_cast<NibAwakening*>(object.get())) {
            awakening->awakeFromNib();
        }
    }
    // The owner is told last, when the made objects are already awake; without an owner the cast
    // gives null and the step is skipped.
    if (auto* awakening = dynamic_cast<NibAwakening*>(owner.get())) {
        awakening->awakeFromNib();
    }
    if (objects) {
        *objects = std::move(made);
    }
    return true;
}

}  // namespace kit
