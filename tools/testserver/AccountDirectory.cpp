/*
 * Holds users and the API keys issued to them in two maps behind one mutex. Users are filed under
 * the case-folded e-mail, and a key stores that same folded form as its owner, so resolving a key
 * takes two lookups. The mutex is not recursive: a method that holds it must not call another that
 * locks it, which is why the shared step of making a key sits in a separate function that expects
 * the lock to be held. Results are returned as copies, so callers hold nothing that points into
 * the maps.
 */
#include "testserver/AccountDirectory.h"

#include "testserver/RandomToken.h"
#include "testserver/TextUtilities.h"

namespace testserver {

nlohmann::json AccountDirectory::defaultClientInfo() {
    return {
        {"version_numeric", 40000},
        {"can_use_filelinks", true},
        {"filelink_can_change_expiration", true},
        {"filelink_can_change_require_authentication", true},
        {"filelink_can_change_download_confirmation", true},
        {"filelink_default_expiration", 14},
        {"filelink_max_expiration", 180},
        {"can_use_messages", true},
        {"message_can_change_expiration", true},
        {"message_can_change_expires_after", true},
        {"message_can_change_authorization", true},
        {"message_can_change_private_message", true},
        {"message_can_change_bcc_myself", true},
        {"message_can_use_anyone", true},
        {"message_can_use_anyone_with_auth", true},
        {"message_can_use_specified_recipients", true},
        {"message_can_use_specified_recipients_and_domains", true},
        {"message_can_use_specified_recipients_and_local", true},
        {"message_default_expiration", 30},
        {"message_default_private_message", false},
        {"message_default_bcc_myself", true},
        {"message_default_authorization", 3},
        {"message_max_expiration", 180},
        {"message_max_expires_after", 0},
        {"message_max_size", 2048},
        {"can_use_file_requests", true},
        {"file_request_expiration", 14},
    };
}

void AccountDirectory::addUser(const std::string& email, const std::string& password, nlohmann::json clientInfo) {
    std::lock_guard lock(mutex_);
    // Adding a known address again replaces the whole entry: spelling, password and client info.
    // Keys issued earlier keep working, because they refer to the folded e-mail and not to the
    // entry itself.
    users_[foldCase(email)] = User{email, password, std::move(clientInfo)};
}

bool AccountDirectory::hasUser(const std::string& email) const {
    std::lock_guard lock(mutex_);
    return users_.count(foldCase(email)) > 0;
}

std::vector<std::string> AccountDirectory::emails() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> result;
    // The order is that of the folded addresses, while the texts returned keep the spelling given
    // to addUser.
    for (const auto& [key, user] : users_) result.push_back(user.email);
    return result;
}

bool AccountDirectory::passwordMatches(const std::string& email, const std::string& password) const {
    std::lock_guard lock(mutex_);
    const auto it = users_.find(foldCase(email));
    return it != users_.end() && it->second.password == password;
}

std::optional<std::string> AccountDirectory::signIn(const std::string& email, const std::string& password) {
    std::lock_guard lock(mutex_);
    const auto it = users_.find(foldCase(email));
    // The password is compared here under the lock already held; calling passwordMatches would
    // lock the mutex a second time.
    if (it == users_.end() || it->second.password != password) return std::nullopt;
    return issueKeyLocked(it->first);
}

std::string AccountDirectory::issueKey(const std::string& email) {
    std::lock_guard lock(mutex_);
    const auto it = users_.find(foldCase(email));
    return it == users_.end() ? std::string() : issueKeyLocked(it->first);
}

// The caller must hold mutex_ and pass an e-mail already folded, since ownerOfKey looks the owner
// up as it stands.
std::string AccountDirectory::issueKeyLocked(const std::string& foldedEmail) {
    std::string key = randomHex(20);
    // The counter rises before it is used, so the first label is "key-1".
    keys_[key] = IssuedKey{foldedEmail, "key-" + std::to_string(++keyCount_)};
    return key;
}

void AccountDirectory::revokeKey(const std::string& key) {
    std::lock_guard lock(mutex_);
    const auto it = keys_.find(key);
    // The entry is marked and not erased, so labelOfKey can still name a revoked key while
    // ownerOfKey refuses it.
    if (it != keys_.end()) it->second.revoked = true;
}

std::optional<std::string> AccountDirectory::ownerOfKey(const std::string& key) const {
    std::lock_guard lock(mutex_);
    const auto it = keys_.find(key);
    if (it == keys_.end() || it->second.revoked) return std::nullopt;
    const auto user = users_.find(it->second.owner);
    if (user == users_.end()) return std::nullopt;
    return user->second.email;
}

std::string AccountDirectory::labelOfKey(const std::string& key) const {
    std::lock_guard lock(mutex_);
    const auto it = keys_.find(key);
    return it == keys_.end() ? "invalid" : it->second.label;
}

void AccountDirectory::setClientInfo(const std::string& email, nlohmann::json clientInfo) {
    std::lock_guard lock(mutex_);
    const auto it = users_.find(foldCase(email));
    if (it != users_.end()) it->second.clientInfo = std::move(clientInfo);
}

void AccountDirectory::updateClientInfo(const std::string& email, const nlohmann::json& patch) {
    std::lock_guard lock(mutex_);
    const auto it = users_.find(foldCase(email));
    if (it == users_.end() || !patch.is_object()) return;
    auto& info = it->second.clientInfo;
    // addUser and setClientInfo accept any JSON value, and erasing by key from a non-object would
    // throw.
    if (!info.is_object()) info = nlohmann::json::object();
    for (const auto& [key, value] : patch.items()) {
        if (value.is_null()) {
            info.erase(key);
        } else {
            // The merge is one level deep: a nested object replaces the old one whole. Patching
            // {"b": 2, "c": 3} with {"a": 1, "b": null} leaves {"a": 1, "c": 3}.
            info[key] = value;
        }
    }
}

nlohmann::json AccountDirectory::clientInfo(const std::string& email) const {
    std::lock_guard lock(mutex_);
    const auto it = users_.find(foldCase(email));
    return it == users_.end() ? nlohmann::json::object() : it->second.clientInfo;
}

}  // namespace testserver
