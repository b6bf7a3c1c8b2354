#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace testserver {

// The server's users: e-mail and password, the API keys issued to them and the client info
// ("account") of each. E-mail addresses match without regard to letter case. Thread-safe.
class AccountDirectory {
public:
    // The client info a new user gets: every feature on, with generous limits.
    static nlohmann::json defaultClientInfo();

    void addUser(const std::string& email, const std::string& password, nlohmann::json clientInfo);
    bool hasUser(const std::string& email) const;
    std::vector<std::string> emails() const;

    bool passwordMatches(const std::string& email, const std::string& password) const;
    // A new key when the password matches, as the sign-in does.
    std::optional<std::string> signIn(const std::string& email, const std::string& password);
    // A new key for a known user (empty for an unknown one).
    std::string issueKey(const std::string& email);
    void revokeKey(const std::string& key);
    // The e-mail of the key's owner, none for an unknown or revoked key.
    std::optional<std::string> ownerOfKey(const std::string& key) const;
    // A name that identifies a key without revealing it: "key-3"; "invalid" for an unknown key.
    std::string labelOfKey(const std::string& key) const;

    void setClientInfo(const std::string& email, nlohmann::json clientInfo);
    // Merges the given keys into the user's client info; a null value removes its key.
    void updateClientInfo(const std::string& email, const nlohmann::json& patch);
    // The stored client info (an empty object for an unknown user).
    nlohmann::json clientInfo(const std::string& email) const;

private:
    struct User {
        std::string email;  // as first given
        std::string password;
        nlohmann::json clientInfo;
    };
    struct IssuedKey {
        std::string owner;  // folded e-mail
        std::string label;
        bool revoked = false;
    };

    std::string issueKeyLocked(const std::string& foldedEmail);

    mutable std::mutex mutex_;
    std::map<std::string, User> users_;  // by folded e-mail
    std::map<std::string, IssuedKey> keys_;
    int keyCount_ = 0;
};

}  // namespace testserver
