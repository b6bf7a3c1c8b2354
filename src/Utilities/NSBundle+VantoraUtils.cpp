/*
 * Finds resource bundles by name, either by opening one from inside a given bundle or by searching
 * those already loaded, and hands out the main bundle. Both lookups answer a null reference when
 * nothing matches.
 */
#include "Utilities/NSBundle+VantoraUtils.h"

#include <filesystem>

namespace VantoraUtils {

kit::Ref<kit::Bundle> loadBundleWithName(const kit::Bundle& bundle, const std::string& name) {
    auto path = bundle.pathForResource(name, "bundle");
    if (!path) {
        return nullptr;
    }
    auto loaded = kit::Bundle::bundleWithPath(*path);
    if (loaded) {
        loaded->load();
    }
    return loaded;
}

kit::Ref<kit::Bundle> loadedBundleWithName(const std::string& name, const std::string& type) {
    const std::string component = name + "." + type;
    for (const auto& bundle : kit::Bundle::allBundles()) {
        // Compares the whole last path component, extension included: "Icons" with type "bundle"
        // matches "/app/Icons.bundle" but not "/app/Icons.bundle/Data".
        if (std::filesystem::path(bundle->bundlePath()).filename() == component) {
            return bundle;
        }
    }
    return nullptr;
}

kit::Ref<kit::Bundle> targetBundle() {
    // Never destroyed: a worker may still look up a resource while the process exits.
    static const auto* bundle = new kit::Ref<kit::Bundle>(kit::Bundle::mainBundle());
    return *bundle;
}

}  // namespace VantoraUtils
