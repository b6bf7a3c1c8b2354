#include "Common/API/VNTAccount.h"

#include "Common/API/NSURL+VNTServerOrigin.h"
#include "Common/API/VNTApi.h"
#include "Common/Utilities/NSURL+Path.h"
#include "foundation/FileContents.h"
#include "foundation/FileManager.h"
#include "foundation/KeyedArchiver.h"
#include "foundation/RegularFileContents.h"
#include "network/Redaction.h"
#include "services/Keychain.h"
#include "Utilities/NSFileManager+VantoraUtils.h"

namespace {

// The keychain item of an API key: service = the maker's prefix, account = the origin of the
// server the key is for (VantoraCommon::serverOrigin), so a key is only ever found for the
// server that issued it, whatever server the account file names. Earlier versions kept the
// key in one item with the empty account, for whatever server the file named.
constexpr const char* kLegacyKeychainAccount = "";

// The key stored for the server. An item of an earlier version is read once for the account's
// own server and stored again for it; without a server it is left for a later load.
std::string storedKeyForServer(const std::string& serverPath) {
    auto origin = VantoraCommon::serverOrigin(serverPath);
    if (!origin) {
        return {};
    }
    auto keychain = kit::Keychain::defaultKeychain();
    if (auto key = keychain->secret(kVNTMakerPrefix, *origin)) {
        return *key;
    }
    auto legacy = keychain->secret(kVNTMakerPrefix, kLegacyKeychainAccount);
    if (!legacy) {
        return {};
    }
    // The old item goes only once the key is stored the new way.
    if (legacy->empty() || keychain->setSecret(kVNTMakerPrefix, *origin, *legacy)) {
        keychain->removeSecret(kVNTMakerPrefix, kLegacyKeychainAccount);
    }
    return *legacy;
}

const std::set<std::string> kAccountFileClasses = {"NSDictionary", "NSSet", "NSNumber", "NSString"};

std::string stringEntry(const kit::ArchiveValue& root, const char* key) {
    const kit::ArchiveValue* value = root.find(key);
    const std::string* text = value ? value->asString() : nullptr;
    return text ? *text : std::string();
}

// The account file holds a server, a user name and a few host names. Anything that ends up in
// its place is read only when it is a regular file of at most this size, so that a pipe, a
// device or a link there cannot hold up or steer the start.
constexpr std::uint64_t kMaximumAccountFileSize = 1024 * 1024;

// The account file's dictionary; none when the file is missing, unreadable or malformed.
std::optional<kit::ArchiveValue> readAccountFile() {
    auto file = Path::accountSharedDirectory();
    if (!file) {
        return std::nullopt;
    }
    auto files = kit::FileManager::defaultManager();
    std::optional<std::vector<std::uint8_t>> bytes;
    if (files->fileExistsAtPath(file->path())) {
        bytes = kit::readRegularFileContents(file->path(), kMaximumAccountFileSize);
    } else if ((bytes = kit::readRegularFileContents(Path::accountDirectory().path(), kMaximumAccountFileSize))) {
        // First launch after an update: the older file is copied once and stays where it is.
        files->createDirectoryAtPath(file->URLByDeletingLastPathComponent().path(), true, nullptr,
                                     VantoraUtils::kPrivateFolderPermissions);
        kit::writeFileContentsAtomically(file->path(),
                                         std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()),
                                         nullptr, VantoraUtils::kPrivateFilePermissions);
    }
    if (!bytes) {
        return std::nullopt;
    }
    auto root = kit::KeyedArchiver::unarchivedValue(*bytes, kAccountFileClasses);
    if (!root || !root->asDictionary()) {
        return std::nullopt;
    }
    return root;
}

// Sets the account's server path. The key belongs to its server: an account that moves to
// another server (scheme, host or port) holds none, so a sign-in sets the server path before
// the key, and a key is handed only to the server it is stored for.
void moveToServer(std::string& serverPath, std::string& token, std::uint64_t& generation, std::string newPath) {
    if (!token.empty() && VantoraCommon::serverOrigin(newPath) != VantoraCommon::serverOrigin(serverPath)) {
        token.clear();
        ++generation;
    }
    serverPath = std::move(newPath);
}

}  // namespace

kit::Ref<VNTAccount> VNTAccount::shared() {
    // Never destroyed: a request still starting on a worker while the process exits reads it.
    static const auto* instance = new kit::Ref<VNTAccount>(kit::make<VNTAccount>());
    return *instance;
}

void VNTAccount::load() {
    std::lock_guard storage(storageMutex_);
    auto root = readAccountFile().value_or(kit::ArchiveValue::dictionary({}));

    bool autoSelect = false;
    if (const auto* value = root.find("autoselect")) {
        autoSelect = value->truthValue().value_or(false);
    }
    std::set<std::string> hosts;
    if (const auto* value = root.find("knownHosts"); value && value->asSet()) {
        for (const auto& member : *value->asSet()) {
            if (const auto* host = member.asString()) {
                hosts.insert(*host);
            }
        }
    }
    std::string serverPath = stringEntry(root, "serverPath");
    std::string key = storedKeyForServer(serverPath);
    kit::Redaction::registerSecret(key);

    std::lock_guard lock(mutex_);
    autoSelect_ = autoSelect;
    serverPath_ = serverPath;
    username_ = stringEntry(root, "username");
    knownHosts_ = std::move(hosts);
    // A key is held only together with a server path to use it with.
    std::string token = (!key.empty() && !serverPath.empty()) ? key : std::string();
    if (token != token_) {
        ++generation_;
    }
    token_ = std::move(token);
}

void VNTAccount::save() {
    std::lock_guard storage(storageMutex_);
    kit::ArchiveValue::Dictionary entries;
    {
        std::lock_guard lock(mutex_);
        if (autoSelect_) {
            entries["autoselect"] = kit::ArchiveValue::boolean(true);
        }
        if (!serverPath_.empty()) {
            entries["serverPath"] = kit::ArchiveValue::string(serverPath_);
        }
        if (!username_.empty()) {
            entries["username"] = kit::ArchiveValue::string(username_);
        }
        if (knownHosts_) {
            kit::ArchiveValue::Array hosts;
            for (const auto& host : *knownHosts_) {
                hosts.push_back(kit::ArchiveValue::string(host));
            }
            entries["knownHosts"] = kit::ArchiveValue::set(std::move(hosts));
        }
    }
    auto file = Path::accountSharedDirectory();
    auto bytes = kit::KeyedArchiver::archivedData(kit::ArchiveValue::dictionary(std::move(entries)));
    if (!file || !bytes) {
        return;
    }
    // The shared folder is not made by the system on Linux, so the save makes it.
    kit::FileManager::defaultManager()->createDirectoryAtPath(file->URLByDeletingLastPathComponent().path(), true,
                                                              nullptr, VantoraUtils::kPrivateFolderPermissions);
    kit::writeFileContentsAtomically(file->path(),
                                     std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()),
                                     nullptr, VantoraUtils::kPrivateFilePermissions);
}

std::string VNTAccount::serverPath() const {
    std::lock_guard lock(mutex_);
    return serverPath_;
}

void VNTAccount::setServerPath(std::string serverPath) {
    std::lock_guard lock(mutex_);
    moveToServer(serverPath_, token_, generation_, std::move(serverPath));
}

bool VNTAccount::serverPathSchemeAutoSelect() const {
    std::lock_guard lock(mutex_);
    return autoSelect_;
}

void VNTAccount::setServerPathSchemeAutoSelect(bool autoSelect) {
    std::lock_guard lock(mutex_);
    autoSelect_ = autoSelect;
}

void VNTAccount::setApiUrlString(std::string serverPath, bool autoSelected) {
    std::lock_guard lock(mutex_);
    moveToServer(serverPath_, token_, generation_, std::move(serverPath));
    autoSelect_ = autoSelected;
}

std::string VNTAccount::username() const {
    std::lock_guard lock(mutex_);
    return username_;
}

void VNTAccount::setUsername(std::string username) {
    std::lock_guard lock(mutex_);
    username_ = std::move(username);
}

std::string VNTAccount::token() const {
    std::lock_guard lock(mutex_);
    return token_;
}

void VNTAccount::setToken(const std::string& token) {
    std::lock_guard storage(storageMutex_);
    storeTokenLocked(token);
}

void VNTAccount::storeTokenLocked(const std::string& token) {
    kit::Redaction::registerSecret(token);
    std::optional<std::string> origin;
    {
        std::lock_guard lock(mutex_);
        if (token == token_) {
            return;
        }
        token_ = token;
        if (!token.empty()) {
            ++generation_;  // a new key: a new sign-in
        }
        origin = VantoraCommon::serverOrigin(serverPath_);
    }
    // The item of the account's server; a key for no server is kept in memory only.
    // Forgetting the key leaves the item with an empty password; failures are ignored.
    if (origin) {
        kit::Keychain::defaultKeychain()->setSecret(kVNTMakerPrefix, *origin, token);
    }
}

void VNTAccount::logOut() {
    std::lock_guard storage(storageMutex_);
    auto keychain = kit::Keychain::defaultKeychain();
    if (auto origin = VantoraCommon::serverOrigin(serverPath())) {
        keychain->removeSecret(kVNTMakerPrefix, *origin);
    }
    keychain->removeSecret(kVNTMakerPrefix, kLegacyKeychainAccount);
    std::lock_guard lock(mutex_);
    token_.clear();
    ++generation_;
}

std::optional<std::set<std::string>> VNTAccount::knownHosts() const {
    std::lock_guard lock(mutex_);
    return knownHosts_;
}

void VNTAccount::addKnownHost(const std::string& host) {
    std::lock_guard lock(mutex_);
    if (!knownHosts_) {
        knownHosts_.emplace();
    }
    knownHosts_->insert(host);
}

bool VNTAccount::authenticated() const {
    std::lock_guard lock(mutex_);
    return !token_.empty() && !serverPath_.empty();
}

std::optional<nlohmann::json> VNTAccount::clientInfo() const { return VNTApi::shared()->clientInfo(); }

std::uint64_t VNTAccount::signInGeneration() const {
    std::lock_guard lock(mutex_);
    return generation_;
}

VNTAccount::Credentials VNTAccount::credentials() const {
    std::lock_guard lock(mutex_);
    return {token_, generation_, serverPath_};
}

bool VNTAccount::forgetCredentialsAfterUnauthorized(std::uint64_t generation) {
    std::lock_guard storage(storageMutex_);
    {
        std::lock_guard lock(mutex_);
        if (generation != generation_) {
            return false;
        }
        username_.clear();
    }
    storeTokenLocked("");
    save();
    return true;
}

bool VNTAccount::forgetTokenAfterForbidden(std::uint64_t generation) {
    std::lock_guard storage(storageMutex_);
    {
        std::lock_guard lock(mutex_);
        if (generation != generation_) {
            return false;
        }
    }
    storeTokenLocked("");
    save();
    return true;
}
