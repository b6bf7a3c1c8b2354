/*
 * Works out where the client keeps its data. Private folders lie under the bundle identifier of
 * the target, shared ones under the application group identifier, both inside the application
 * support folder; temporary and cache locations start from VantoraUtils. The group identifier is
 * the one piece of shared state, guarded by a mutex and read anew for each shared path. Of the
 * functions here, applicationDirectory also makes its folder; users of the paths built by inShared
 * must make theirs.
 */
#include "Common/Utilities/NSURL+Path.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "foundation/FileManager.h"
#include "Utilities/NSBundle+VantoraUtils.h"
#include "Utilities/NSURL+VantoraUtils.h"
#include "Utilities/NSFileManager+VantoraUtils.h"

namespace Path {

namespace {

// A local static is built on first use, so the paths also work when called during the start-up of
// other static objects.
std::mutex& groupMutex() {
    static std::mutex mutex;
    return mutex;
}

// Returns a reference to the shared string, so the caller must hold groupMutex for as long as it
// uses it.
std::string& groupIdentifier() {
    static std::string identifier = kVNTApplicationGroupIdentifier;
    return identifier;
}

kit::URL applicationSupport() {
    return kit::FileManager::defaultManager()->URLsForDirectory(kit::SearchPathDirectory::ApplicationSupport).front();
}

std::string targetIdentifier() { return VantoraUtils::targetBundle()->bundleIdentifier().value_or(""); }

kit::URL applicationFolder() { return applicationSupport().URLByAppendingPathComponent(targetIdentifier(), true); }

// Appends the components in order, so {"logs", "application"} gives logs/application in the shared
// folder. Without a shared folder the result is none.
std::optional<kit::URL> inShared(std::initializer_list<const char*> components, bool isDirectory) {
    auto url = sharedDirectory();
    if (!url) {
        return std::nullopt;
    }
    std::size_t index = 0;
    for (const char* component : components) {
        // Components before the last are parents and so always directories; isDirectory speaks for
        // the last one alone. For {"logs", "verbose"} with false, "logs" is a directory and
        // "verbose" is not.
        bool last = ++index == components.size();
        url = url->URLByAppendingPathComponent(component, last ? isDirectory : true);
    }
    return url;
}

}  // namespace

// Affects paths asked for from now on; URLs already handed out, such as the folder of an installed
// log sink, stay as they were.
void setApplicationGroupIdentifier(std::string identifier) {
    std::lock_guard lock(groupMutex());
    groupIdentifier() = std::move(identifier);
}

std::string applicationGroupIdentifier() {
    std::lock_guard lock(groupMutex());
    // The copy is made before the lock is released, so the caller's string is unaffected by a
    // later change.
    return groupIdentifier();
}

kit::URL applicationDirectory() {
    kit::URL folder = applicationFolder();
    auto manager = kit::FileManager::defaultManager();
    if (!manager->fileExistsAtPath(folder.path())) {
        // The data folder itself may be missing on a fresh Linux account, so parents are
        // made too. Without this folder nothing of the client can be kept: end at once.
        kit::Ref<kit::Error> error;
        if (!manager->createDirectoryAtPath(folder.path(), true, &error, VantoraUtils::kPrivateFolderPermissions)) {
            std::fprintf(stderr, "Cannot create the application folder %s: %s\n", folder.path().c_str(),
                         error ? error->localizedDescription().c_str() : "unknown error");
            std::abort();
        }
    }
    return folder;
}

std::optional<kit::URL> sharedDirectory() {
    std::string group = applicationGroupIdentifier();
    // An empty group identifier switches off the shared locations: inShared passes this none on to
    // its callers.
    if (group.empty()) {
        return std::nullopt;
    }
    return applicationSupport().URLByAppendingPathComponent(group, true);
}

std::optional<kit::URL> sharedCachesDirectory() { return inShared({"Cache"}, true); }

kit::URL preferencesDirectory() { return applicationFolder().URLByAppendingPathComponent("preferences"); }

kit::URL accountDirectory() { return applicationFolder().URLByAppendingPathComponent("account"); }

std::optional<kit::URL> accountSharedDirectory() { return inShared({"account"}, false); }

std::optional<kit::URL> pickerTempDirectory() {
    const auto temporary = VantoraUtils::temporaryDirectory();
    return temporary ? std::optional(temporary->URLByAppendingPathComponent("picker", true)) : std::nullopt;
}

std::optional<kit::URL> uploadSharedTempDirectory() { return inShared({"upload"}, true); }

kit::URL apiCacheDirectory() { return VantoraUtils::cachesDirectory().URLByAppendingPathComponent("api", true); }

std::optional<kit::URL> apiCacheSharedDirectory() { return inShared({"Cache", "api"}, true); }

std::optional<kit::URL> logsSharedDirectory() { return inShared({"logs"}, true); }

std::optional<kit::URL> applicationLogsSharedDirectory() { return inShared({"logs", "application"}, true); }

std::optional<kit::URL> extensionLogsSharedDirectory() { return inShared({"logs", "extension"}, true); }

// Lies beside the "application" folder, not in it, so the file sink does not meet it when it lists
// its log files.
std::optional<kit::URL> verboseLogsMarker() { return inShared({"logs", "verbose"}, false); }

}  // namespace Path
