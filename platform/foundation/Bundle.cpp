/*
 * Keeps one shared object per resource folder and answers questions about its path, identifier,
 * info entries and resources. The main bundle is a separate singleton that can be reconfigured in
 * place, so references handed out earlier see the new settings. Other bundles come from a registry
 * keyed by normalized path, which also lists the loaded ones in order. Each bundle's mutex guards
 * its fields and the registry's guards both collections; no function here holds the two together.
 */
#include "foundation/Bundle.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>

namespace kit {

namespace fs = std::filesystem;

namespace {

// The identifier of the main bundle until the host program sets its own.
constexpr const char* kDefaultMainIdentifier = "com.vantora.client";

std::string normalizedPath(const std::string& path) {
    // Gives one folder one spelling, as the registry key needs: "/a/./b/" becomes "/a/b", while
    // the root keeps its slash. The cleanup is purely textual, so a symbolic link and its target
    // remain different keys.
    std::error_code code;
    fs::path absolute = fs::absolute(path, code);
    std::string text = (code ? fs::path(path) : absolute).lexically_normal().string();
    while (text.size() > 1 && text.back() == '/') {
        text.pop_back();
    }
    return text;
}

std::string executableFolder() {
    std::error_code code;
    fs::path executable = fs::read_symlink("/proc/self/exe", code);
    return code ? fs::current_path(code).string() : executable.parent_path().string();
}

nlohmann::json readInfo(const std::string& folder) {
    std::ifstream file(folder + "/Info.json");
    if (!file) {
        return nlohmann::json::object();
    }
    // With exceptions turned off, malformed JSON yields a discarded value, which is not an object,
    // so a broken file reads like a missing one: no entries.
    nlohmann::json info = nlohmann::json::parse(file, nullptr, false);
    return info.is_object() ? info : nlohmann::json::object();
}

struct Registry {
    std::mutex mutex;
    std::map<std::string, Ref<Bundle>> byPath;
    std::vector<Ref<Bundle>> loaded;
};

// Never destroyed: a worker may still look up a bundle while the process exits.
Registry& registry() {
    static auto* instance = new Registry();
    return *instance;
}

}  // namespace

Bundle::Bundle(std::string path) : path_(normalizedPath(path)), resourcePath_(path_), info_(readInfo(path_)) {
    if (auto it = info_.find("CFBundleIdentifier"); it != info_.end() && it->is_string()) {
        identifier_ = it->get<std::string>();
    }
}

Ref<Bundle> Bundle::mainBundle() {
    // Never destroyed, as the registry.
    static const auto* main = new Ref<Bundle>([] {
        auto bundle = make<Bundle>(executableFolder());
        // Being loaded from the start makes load() return early for the main bundle, which keeps
        // it from appearing twice in allBundles.
        bundle->loaded_ = true;
        if (!bundle->identifier_) {
            bundle->identifier_ = kDefaultMainIdentifier;
        }
        return bundle;
    }());
    return *main;
}

void Bundle::configureMainBundle(std::string resourcePath, std::string identifier, const nlohmann::json& programInfo) {
    auto main = mainBundle();
    std::string folder = normalizedPath(resourcePath);
    nlohmann::json info = readInfo(folder);
    if (programInfo.is_object()) {
        // Replaces whole top-level entries under equal keys; nested objects are not merged.
        info.update(programInfo);
    }
    // The file is read before the lock is taken, so readers on other threads wait only for these
    // assignments and never see a half-changed bundle.
    std::lock_guard lock(main->mutex_);
    main->path_ = folder;
    main->resourcePath_ = folder;
    main->info_ = std::move(info);
    main->identifier_ = std::move(identifier);
}

Ref<Bundle> Bundle::bundleWithPath(const std::string& path) {
    std::error_code code;
    if (!fs::is_directory(path, code)) {
        return nullptr;
    }
    std::string key = normalizedPath(path);
    // The main bundle is not in the registry, so its folder is compared first; otherwise a second
    // object would be made for it.
    if (auto main = mainBundle(); main->bundlePath() == key) {
        return main;
    }
    auto& shared = registry();
    std::lock_guard lock(shared.mutex);
    // Indexing inserts an empty reference for a new key, which is filled under the same lock, so
    // concurrent callers get the same object.
    auto& bundle = shared.byPath[key];
    if (!bundle) {
        bundle = make<Bundle>(key);
    }
    return bundle;
}

std::vector<Ref<Bundle>> Bundle::allBundles() {
    std::vector<Ref<Bundle>> bundles{mainBundle()};
    auto& shared = registry();
    std::lock_guard lock(shared.mutex);
    bundles.insert(bundles.end(), shared.loaded.begin(), shared.loaded.end());
    return bundles;
}

std::string Bundle::bundlePath() const {
    std::lock_guard lock(mutex_);
    return path_;
}

std::string Bundle::resourcePath() const {
    std::lock_guard lock(mutex_);
    return resourcePath_;
}

std::optional<std::string> Bundle::bundleIdentifier() const {
    std::lock_guard lock(mutex_);
    return identifier_;
}

nlohmann::json Bundle::infoDictionary() const {
    std::lock_guard lock(mutex_);
    return info_;
}

std::optional<std::string> Bundle::pathForResource(const std::string& name, const std::string& type) const {
    if (name.empty()) {
        return std::nullopt;
    }
    // "logo" and "png" give "<folder>/logo.png". A folder of that name is found too, as only
    // existence is tested.
    std::string path = resourcePath() + "/" + name + (type.empty() ? "" : "." + type);
    std::error_code code;
    if (!fs::exists(path, code)) {
        return std::nullopt;
    }
    return path;
}

bool Bundle::load() {
    {
        std::lock_guard lock(mutex_);
        if (loaded_) {
            return true;
        }
        // Set under the lock, so of several concurrent calls just one goes on to add the bundle to
        // the list.
        loaded_ = true;
    }
    auto& shared = registry();
    std::lock_guard lock(shared.mutex);
    shared.loaded.push_back(sharedAs<Bundle>());
    return true;
}

bool Bundle::isLoaded() const {
    std::lock_guard lock(mutex_);
    return loaded_;
}

}  // namespace kit
