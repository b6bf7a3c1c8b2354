#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "foundation/Object.h"

namespace kit {

// A resource bundle: a folder of resources with an optional "Info.json" (its info
// dictionary; "CFBundleIdentifier" names it). Bundles are made once per folder and live for
// the process. The main bundle holds the program's own resources; its folder and
// identifier are set by the host program (or a test) with configureMainBundle.
class Bundle : public Object {
public:
    explicit Bundle(std::string path);

    static Ref<Bundle> mainBundle();
    // `programInfo`: entries the program carries itself (its version, from its build); they
    // stand over those of the folder's Info.json.
    static void configureMainBundle(std::string resourcePath, std::string identifier,
                                    const nlohmann::json& programInfo = nlohmann::json::object());
    // The bundle of a folder (the same object for the same folder); none when there is no
    // folder at the path.
    static Ref<Bundle> bundleWithPath(const std::string& path);
    // The main bundle, then every loaded bundle in the order it was loaded.
    static std::vector<Ref<Bundle>> allBundles();

    std::string bundlePath() const;
    std::string resourcePath() const;
    std::optional<std::string> bundleIdentifier() const;
    nlohmann::json infoDictionary() const;
    // The path of the resource "name.type" (just "name" for an empty type) in the resource
    // folder, or none when it is not there.
    std::optional<std::string> pathForResource(const std::string& name, const std::string& type) const;

    // Marks the bundle loaded and adds it to allBundles once; answers true.
    bool load();
    bool isLoaded() const;

private:
    mutable std::mutex mutex_;
    std::string path_;
    std::string resourcePath_;
    std::optional<std::string> identifier_;
    nlohmann::json info_;
    bool loaded_ = false;
};

}  // namespace kit
