/*
 * Stores secrets through libsecret's blocking calls, so each operation holds up its thread until
 * the service answers. The three operations share one schema and find an item by its service and
 * account attributes. Each passes its GError to failed, which turns it into the caller's error and
 * frees it.
 */
#include "services/SecretServiceKeychain.h"

#include <libsecret/secret.h>

namespace kit {

namespace {

// The schema's name takes part in the lookup, as its flags are SECRET_SCHEMA_NONE. Changing the
// name or an attribute would leave items stored earlier unfound. It is static, so the pointer
// stays valid after the return.
const SecretSchema* genericPasswordSchema() {
    static const SecretSchema schema = {
        "kit.GenericPassword",
        SECRET_SCHEMA_NONE,
        {
            {"service", SECRET_SCHEMA_ATTRIBUTE_STRING},
            {"account", SECRET_SCHEMA_ATTRIBUTE_STRING},
            {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING},
        },
        0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    };
    return &schema;
}

// Turns the store's failure into an error; its message names the failure, never a secret.
bool failed(GError* gerror, const char* action, Ref<Error>* error) {
    // Owns gerror from here on: it is freed below even when the caller wants no error, so callers
    // must not use it after this.
    if (!gerror) {
        return false;
    }
    if (error) {
        *error = Error::make(kOSStatusErrorDomain, kSecNotAvailableError,
                             {{kLocalizedDescriptionKey, std::string("The keychain could not ") + action + "."},
                              {kLocalizedFailureReasonErrorKey, std::string(gerror->message ? gerror->message : "")}});
    }
    g_error_free(gerror);
    return true;
}

}  // namespace

std::optional<std::string> SecretServiceKeychain::secret(const std::string& service, const std::string& account,
                                                         Ref<Error>* error) {
    GError* gerror = nullptr;
    gchar* password = secret_password_lookup_sync(genericPasswordSchema(), nullptr, &gerror, "service", service.c_str(),
                                                  "account", account.c_str(), nullptr);
    if (failed(gerror, "read the item", error)) {
        return std::nullopt;
    }
    // No password and no GError means that there is no such item, so the caller's error stays
    // untouched.
    if (!password) {
        return std::nullopt;
    }
    std::string value(password);
    secret_password_free(password);  // wipes the store's copy
    return value;
}

bool SecretServiceKeychain::setSecret(const std::string& service, const std::string& account,
                                      const std::string& secret, Ref<Error>* error) {
    GError* gerror = nullptr;
    // The service name is passed twice: first as the label that a keyring program shows, then as
    // the attribute that lookups match. The attribute list ends with nullptr.
    gboolean stored = secret_password_store_sync(genericPasswordSchema(), SECRET_COLLECTION_DEFAULT, service.c_str(),
                                                 secret.c_str(), nullptr, &gerror, "service", service.c_str(),
                                                 "account", account.c_str(), nullptr);
    if (failed(gerror, "store the item", error)) {
        return false;
    }
    // Covers a refusal that came without a GError, so that a false answer still brings an error.
    if (!stored && error) {
        *error = Error::make(kOSStatusErrorDomain, kSecNotAvailableError,
                             {{kLocalizedDescriptionKey, std::string("The keychain could not store the item.")}});
    }
    return stored;
}

bool SecretServiceKeychain::removeSecret(const std::string& service, const std::string& account, Ref<Error>* error) {
    GError* gerror = nullptr;
    // Answers FALSE without an error when nothing matched, which is success here.
    secret_password_clear_sync(genericPasswordSchema(), nullptr, &gerror, "service", service.c_str(), "account",
                               account.c_str(), nullptr);
    return !failed(gerror, "delete the item", error);
}

}  // namespace kit
