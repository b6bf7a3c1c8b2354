/*
 * Keeps attachments, links, messages and file requests in vectors guarded by mutex_, fills in
 * missing fields as items arrive and hands out copies. Links and file requests are stored under a
 * folded owner, while attachments keep the owner as given and are folded at each comparison.
 * Messages have no owner: inbox and sent select them by their address fields. URLs are built from
 * origin_ when an item is added and not updated later, so setPublicOrigin belongs before the first
 * link or message.
 */
#include "testserver/ContentStore.h"

#include <algorithm>
#include <chrono>
#include <system_error>

#include "testserver/ApiDates.h"
#include "testserver/RandomToken.h"
#include "testserver/TextUtilities.h"

namespace testserver {

namespace {

// The caller passes the address already folded; only the list's entries are folded here. A missing
// key, a value that is no array and entries that are not text count as no match.
bool listHolds(const nlohmann::json& message, const char* key, const std::string& foldedEmail) {
    const auto it = message.find(key);
    if (it == message.end() || !it->is_array()) return false;
    return std::any_of(it->begin(), it->end(), [&](const nlohmann::json& address) {
        return address.is_string() && foldCase(address.get<std::string>()) == foldedEmail;
    });
}

// The item's "id" text; empty when it has none or it is not a text.
std::string idOf(const nlohmann::json& item) {
    const auto it = item.find("id");
    return it != item.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

void ContentStore::setPublicOrigin(std::string origin) {
    std::lock_guard lock(mutex_);
    origin_ = std::move(origin);
}

// Uses no member, so it may be called with or without mutex_ held.
std::string ContentStore::newId() const { return randomHex(12); }

StoredAttachment ContentStore::addAttachment(StoredAttachment attachment) {
    // The defaults involve nothing shared and are filled in before the lock is taken. Only empty
    // fields are replaced.
    if (attachment.id.empty()) attachment.id = newId();
    if (attachment.createdAt.empty()) attachment.createdAt = apiDateTime(std::chrono::system_clock::now());
    if (attachment.expiresAt.empty()) attachment.expiresAt = apiDateInDays(30);
    std::lock_guard lock(mutex_);
    attachments_.push_back(attachment);
    return attachment;
}

std::optional<StoredAttachment> ContentStore::attachment(const std::string& id) const {
    std::lock_guard lock(mutex_);
    for (const auto& attachment : attachments_) {
        if (attachment.id == id) return attachment;
    }
    return std::nullopt;
}

std::optional<StoredAttachment> ContentStore::attachmentOf(const std::string& owner, const std::string& id) const {
    // attachment() locks mutex_, which is not recursive, so this method must not hold it during
    // the call. Someone else's attachment gives the same empty answer as an unknown id.
    auto found = attachment(id);
    if (found && foldCase(found->owner) != foldCase(owner)) return std::nullopt;
    return found;
}

std::vector<StoredAttachment> ContentStore::attachments(const std::string& owner, const std::string& category) const {
    const auto folded = foldCase(owner);
    std::lock_guard lock(mutex_);
    std::vector<StoredAttachment> result;
    for (const auto& attachment : attachments_) {
        if (foldCase(attachment.owner) == folded && (category.empty() || attachment.category == category)) {
            result.push_back(attachment);
        }
    }
    return result;
}

bool ContentStore::removeAttachment(const std::string& owner, const std::string& id) {
    const auto folded = foldCase(owner);
    // The path is copied out under the lock, so that the file is deleted after the lock is
    // released and other requests need not wait for the disk.
    std::filesystem::path file;
    {
        std::lock_guard lock(mutex_);
        const auto it = std::find_if(attachments_.begin(), attachments_.end(), [&](const StoredAttachment& a) {
            return a.id == id && foldCase(a.owner) == folded;
        });
        if (it == attachments_.end()) return false;
        file = it->file;
        attachments_.erase(it);
    }
    std::error_code ignored;
    // The entry is already gone, so a failed deletion, for example of a missing file, does not
    // change the answer. An attachment without a file has an empty path.
    if (!file.empty()) std::filesystem::remove(file, ignored);
    return true;
}

// The caller holds mutex_, since origin_ is read here. The order matters: size is settled before
// size_human is derived from it, and id before url. A key that is present keeps its value, even
// null.
nlohmann::json ContentStore::completeLinkLocked(nlohmann::json link) {
    if (!link.contains("id")) link["id"] = newId();
    if (!link.contains("filename")) link["filename"] = "file.bin";
    if (!link.contains("size")) link["size"] = 0;
    if (!link.contains("size_human")) {
        // Only an unsigned JSON number is converted, which is how the library holds non-negative
        // integers parsed from text; negative numbers, fractions and other types are shown as size
        // 0.
        link["size_human"] = humanSize(link["size"].is_number_unsigned() ? link["size"].get<uint64_t>() : 0);
    }
    if (!link.contains("url")) link["url"] = origin_ + "/d/" + idOf(link);
    if (!link.contains("expires_at")) link["expires_at"] = apiDateInDays(14);
    if (!link.contains("send_download_confirmation")) link["send_download_confirmation"] = false;
    if (!link.contains("require_authentication")) link["require_authentication"] = false;
    if (!link.contains("created_at")) link["created_at"] = apiDateTime(std::chrono::system_clock::now());
    return link;
}

nlohmann::json ContentStore::addLink(const std::string& owner, const StoredAttachment& attachment,
                                     nlohmann::json fields) {
    // These three replace whatever `fields` held under the same keys, so the link describes the
    // actual attachment. A null `fields` turns into an object at the first assignment.
    fields["attachment_id"] = attachment.id;
    fields["filename"] = attachment.filename;
    fields["size"] = attachment.size;
    return addLink(owner, std::move(fields));
}

nlohmann::json ContentStore::addLink(const std::string& owner, nlohmann::json fields) {
    // Anything but an object is replaced by an empty one, because setting named keys on an array
    // or text would throw; the link then consists of defaults.
    if (!fields.is_object()) fields = nlohmann::json::object();
    std::lock_guard lock(mutex_);
    auto link = completeLinkLocked(std::move(fields));
    // The owner is folded once here, because links, changeLink and removeLink compare it with ==
    // against their folded argument.
    links_.push_back({foldCase(owner), link});
    return link;
}

std::vector<nlohmann::json> ContentStore::links(const std::string& owner) const {
    const auto folded = foldCase(owner);
    std::lock_guard lock(mutex_);
    std::vector<nlohmann::json> result;
    for (const auto& link : links_) {
        if (link.owner == folded) result.push_back(link.item);
    }
    return result;
}

std::optional<nlohmann::json> ContentStore::changeLink(const std::string& owner, const std::string& id,
                                                       const std::string& key, nlohmann::json value) {
    const auto folded = foldCase(owner);
    std::lock_guard lock(mutex_);
    for (auto& link : links_) {
        if (link.owner == folded && idOf(link.item) == id) {
            // Adds the key when the link lacks it. Moving the value inside the loop is sound
            // because the method returns right after the first match.
            link.item[key] = std::move(value);
            return link.item;
        }
    }
    return std::nullopt;
}

bool ContentStore::removeLink(const std::string& owner, const std::string& id) {
    const auto folded = foldCase(owner);
    std::lock_guard lock(mutex_);
    const auto it = std::find_if(links_.begin(), links_.end(), [&](const OwnedItem& link) {
        return link.owner == folded && idOf(link.item) == id;
    });
    if (it == links_.end()) return false;
    links_.erase(it);
    return true;
}

nlohmann::json ContentStore::addMessage(nlohmann::json message) {
    if (!message.is_object()) message = nlohmann::json::object();
    std::lock_guard lock(mutex_);
    // The id has to be set before the URL, which ends in it.
    if (!message.contains("id")) message["id"] = newId();
    if (!message.contains("created_at")) message["created_at"] = apiDateTime(std::chrono::system_clock::now());
    if (!message.contains("url")) message["url"] = origin_ + "/m/" + idOf(message);
    messages_.push_back(message);
    return message;
}

std::vector<nlohmann::json> ContentStore::inbox(const std::string& email) const {
    const auto folded = foldCase(email);
    std::lock_guard lock(mutex_);
    std::vector<nlohmann::json> result;
    for (const auto& message : messages_) {
        // One condition over all three lists, so a message that names the address in several of
        // them is returned once.
        if (listHolds(message, "recipients", folded) || listHolds(message, "ccs", folded) ||
            listHolds(message, "bccs", folded)) {
            result.push_back(message);
        }
    }
    return result;
}

std::vector<nlohmann::json> ContentStore::sent(const std::string& email) const {
    const auto folded = foldCase(email);
    std::lock_guard lock(mutex_);
    std::vector<nlohmann::json> result;
    for (const auto& message : messages_) {
        const auto sender = message.find("sender");
        // A message without a text sender is kept but appears in nobody's sent list.
        if (sender != message.end() && sender->is_string() && foldCase(sender->get<std::string>()) == folded) {
            result.push_back(message);
        }
    }
    return result;
}

nlohmann::json ContentStore::addFileRequest(const std::string& owner, nlohmann::json request) {
    // Unlike links and messages, a file request is given no URL; other missing fields stay
    // missing.
    if (!request.is_object()) request = nlohmann::json::object();
    std::lock_guard lock(mutex_);
    if (!request.contains("id")) request["id"] = newId();
    if (!request.contains("created_at")) request["created_at"] = apiDateTime(std::chrono::system_clock::now());
    fileRequests_.push_back({foldCase(owner), request});
    return request;
}

std::vector<nlohmann::json> ContentStore::fileRequests(const std::string& owner) const {
    const auto folded = foldCase(owner);
    std::lock_guard lock(mutex_);
    std::vector<nlohmann::json> result;
    for (const auto& request : fileRequests_) {
        // Compares directly, as addFileRequest stored the owner folded.
        if (request.owner == folded) result.push_back(request.item);
    }
    return result;
}

}  // namespace testserver
