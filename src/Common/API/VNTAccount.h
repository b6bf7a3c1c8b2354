#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "foundation/Object.h"

// The signed-in account: the server's API URL, the scheme choice of the sign-in and the
// user name live in the account file of the shared folder (a keyed archive); the API key
// lives in the keychain only. One per process. Safe to read from any thread; the changes
// come from the main thread (sign-in, ends of API requests, sign-out).
class VNTAccount : public kit::Object {
public:
    static kit::Ref<VNTAccount> shared();

    // Reads the account file (copying the file of older versions into the shared folder
    // once) and the API key afresh. A key without a server path is not taken.
    void load();
    // Writes the account file atomically; failures are ignored. The keychain is not touched.
    void save();

    std::string serverPath() const;
    void setServerPath(std::string serverPath);
    bool serverPathSchemeAutoSelect() const;
    void setServerPathSchemeAutoSelect(bool autoSelect);
    // Sets the server path and the scheme choice together.
    void setApiUrlString(std::string serverPath, bool autoSelected);
    std::string username() const;
    void setUsername(std::string username);

    // The API key; empty when signed out. Every key the account holds is registered with the
    // log's scrubber, so no log line, error or support mail shows it.
    std::string token() const;
    // Stores the key in memory and as the keychain item's password (the empty password for
    // an empty key); the same key again changes nothing.
    void setToken(const std::string& token);
    // Deletes the keychain item and forgets the key; server path and user name stay.
    void logOut();

    // Host names kept in the account file; none until the first load.
    std::optional<std::set<std::string>> knownHosts() const;
    void addKnownHost(const std::string& host);

    // Both the key and the server path are there.
    bool authenticated() const;
    // The client info loaded by the API; none until loaded.
    std::optional<nlohmann::json> clientInfo() const;

    // Which sign-in a request belongs to. The number changes whenever a different key takes
    // the account's place (a sign-in, a sign-out, or a load that finds another key), so a
    // late answer to a request of an earlier sign-in can be told apart from the current one.
    std::uint64_t signInGeneration() const;
    struct Credentials {
        std::string token;
        std::uint64_t generation = 0;
        std::string serverPath;
    };
    // The key together with the sign-in it belongs to and the server it is for, read at one
    // moment.
    Credentials credentials() const;
    // The effect of a 401 answer: forgets user name and key and saves at once; a 403
    // answer: forgets the key and saves. Each applies only while the request's sign-in is
    // still the account's (answers whether it applied); the server path stays.
    bool forgetCredentialsAfterUnauthorized(std::uint64_t generation);
    bool forgetTokenAfterForbidden(std::uint64_t generation);

private:
    void storeTokenLocked(const std::string& token);

    // Serialises the file and keychain work, so their order follows the order of the calls.
    mutable std::recursive_mutex storageMutex_;
    mutable std::mutex mutex_;
    std::string serverPath_;
    bool autoSelect_ = false;
    std::string username_;
    std::string token_;
    std::optional<std::set<std::string>> knownHosts_;
    std::uint64_t generation_ = 0;
};
