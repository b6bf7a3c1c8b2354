/*
 * Builds links from the server's JSON or from a local file, and finds them by id in lists. Both
 * kinds keep their address in the same field: the JSON constructor drops an address that fails
 * isWebURL, and webURL applies that test again on reading, which is how copyToClipboard passes
 * over a placeholder. One mutex guards the fields declared here, and each getter and setter takes
 * it separately, so a single call is consistent but a series of calls is not one atomic step.
 */
#include "Common/API/FileLink/VNTFileLink.h"

#include <strings.h>

#include <cstdio>
#include <functional>

#include "Common/API/JSON/VNTJsonValue.h"
#include "Common/API/NSDate+VNTFileLinksView.h"
#include "Utilities/NSPasteboard+VantoraUtils.h"
#include "Utilities/NSString+VantoraUtils.h"
#include "Utilities/NSURL+VantoraUtils.h"
#include "foundation/DispatchQueue.h"
#include "foundation/JSONDescription.h"
#include "foundation/UUID.h"

namespace {

// A text value trimmed of white space; a number counts as its digits. Values of other
// kinds give none: the server sends texts there.
std::optional<std::string> trimmedText(const nlohmann::json& value) {
    if (value.is_string()) {
        return VantoraUtils::cleanedStringWithString(value.get<std::string>());
    }
    // An id sent as the number 42 becomes the text "42", so later look-ups can compare ids as
    // texts.
    if (value.is_number()) {
        return kit::descriptionOfJSON(value);
    }
    return std::nullopt;
}

// A byte count: a JSON number, or the number at the start of a text. A negative count is no
// size at all and reads as 0.
std::uint64_t byteCount(const nlohmann::json& value) {
    // The sign is tested before the cast, because -1 cast straight to 64 unsigned bits would
    // become 18446744073709551615.
    const auto number = VNTJsonValue::integerValue(value);
    return number > 0 ? static_cast<std::uint64_t>(number) : 0;
}

}  // namespace

VNTFileLink::VNTFileLink(const nlohmann::json& dictionary) {
    // Keys may come in any order and unknown ones are passed over. The fields can be written
    // without the lock because no other thread can reach the link while it is being constructed.
    if (dictionary.is_object()) {
        for (const auto& [key, value] : dictionary.items()) {
            if (key == "id") {
                fileLinkId_ = trimmedText(value).value_or("");
            } else if (key == "filename") {
                setName(trimmedText(value).value_or(""));
            } else if (key == "size") {
                setSize(byteCount(value));
            } else if (key == "url") {
                const auto text = trimmedText(value);
                // Parsing is not enough: an ftp address may well parse, and the scheme test that
                // follows still clears it.
                url_ = text ? kit::URL::URLWithString(*text) : std::nullopt;
                if (url_ && !isWebURL(*url_)) {
                    url_.reset();
                }
            } else if (key == "expires_at") {
                const auto text = trimmedText(value);
                expireDate_ = text ? VNTFileLinksView::dateWithApiDateString(*text) : std::nullopt;
            } else if (key == "send_download_confirmation") {
                sendDownloadConfirmation_ = VNTJsonValue::boolValue(value);
            } else if (key == "require_authentication") {
                requireAuthentication_ = VNTJsonValue::boolValue(value);
            }
        }
    }
    // Read sizes stay within the signed range the byte-count text takes.
    setSizeHuman(VantoraUtils::stringWithFileSize(static_cast<std::int64_t>(size())));
}

kit::Ref<VNTFileLink> VNTFileLink::fileObjectWithLocalURL(const kit::URL& url) {
    auto placeholder = VNTFileObject::fileObjectWithLocalURL<VNTFileLink>(url);
    placeholder->setUrl(url);
    // The server has given no id yet; a fresh one lets look-ups and the hash tell placeholders
    // apart.
    placeholder->setFileLinkId(kit::UUID().UUIDString());
    return placeholder;
}

// The mutex member rules out a default copy constructor, so the properties are carried over one by
// one. A property added to the class must be added here too, or an edit made on a copy loses it.
// Each getter locks by itself, so a setter running on another thread can leave the copy with a mix
// of old and new values.
kit::Ref<VNTFileLink> VNTFileLink::copy() const {
    auto link = kit::make<VNTFileLink>();
    link->setName(name());
    link->setSize(size());
    link->setSizeHuman(sizeHuman());
    link->setFileLinkId(fileLinkId());
    link->setUrl(url());
    link->setExpireDate(expireDate());
    link->setSendDownloadConfirmation(sendDownloadConfirmation());
    link->setRequireAuthentication(requireAuthentication());
    return link;
}

// The link must already be owned by a kit::Ref, since shared_from_this throws std::bad_weak_ptr
// for an object nobody shares.
void VNTFileLink::copyToClipboard() const {
    // The block keeps the link alive until it has run.
    auto link = std::static_pointer_cast<const VNTFileLink>(shared_from_this());
    // The address is read when the block runs, not when the copy was asked for, so a URL set in
    // between is the one that gets copied.
    kit::DispatchQueue::global().async([link] {
        // Without a web URL there is nothing to copy, and the user's pasteboard stays as it was.
        const auto url = link->webURL();
        if (!url) {
            return;
        }
        auto pasteboard = kit::Pasteboard::generalPasteboard();
        pasteboard->clearContents();
        VantoraUtils::setURL(*pasteboard, *url);
    });
}

std::string VNTFileLink::description() const {
    // A 64-bit pointer needs at most 19 bytes here: "0x", 16 digits and the terminator.
    char address[32];
    std::snprintf(address, sizeof address, "%p", static_cast<const void*>(this));
    return "<VNTFileLink: " + std::string(address) + "> filename:" + name() +
           " sendDownloadConfirmation:" + (sendDownloadConfirmation() ? "1" : "0") +
           " requireAuthentication:" + (requireAuthentication() ? "1" : "0");
}

// Changing the id changes the hash, so the id must stay fixed while the link sits in a hashed
// collection.
std::size_t VNTFileLink::hash() const { return std::hash<std::string>()(fileLinkId()); }

std::string VNTFileLink::fileLinkId() const {
    std::lock_guard lock(mutex_);
    return fileLinkId_;
}

void VNTFileLink::setFileLinkId(std::string fileLinkId) {
    std::lock_guard lock(mutex_);
    fileLinkId_ = std::move(fileLinkId);
}

std::optional<kit::URL> VNTFileLink::url() const {
    std::lock_guard lock(mutex_);
    return url_;
}

void VNTFileLink::setUrl(std::optional<kit::URL> url) {
    std::lock_guard lock(mutex_);
    url_ = std::move(url);
}

std::optional<kit::URL> VNTFileLink::webURL() const {
    // Tests and returns one copy of the address, so the URL handed out is the one that was checked
    // even if another thread sets a new one meanwhile.
    auto address = url();
    return address && isWebURL(*address) ? address : std::nullopt;
}

bool VNTFileLink::isWebURL(const kit::URL& url) {
    const auto scheme = VantoraUtils::schemeValidated(url);
    if (!scheme) {
        return false;
    }
    // Schemes compare without regard to case.
    const bool web = ::strcasecmp(scheme->c_str(), "https") == 0 || ::strcasecmp(scheme->c_str(), "http") == 0;
    // An https address with three slashes after the colon has the right scheme but no host, and is
    // turned down.
    const auto host = url.host();
    return web && host && !host->empty();
}

std::optional<VNTFileLink::Date> VNTFileLink::expireDate() const {
    std::lock_guard lock(mutex_);
    return expireDate_;
}

void VNTFileLink::setExpireDate(std::optional<Date> expireDate) {
    std::lock_guard lock(mutex_);
    expireDate_ = expireDate;
}

bool VNTFileLink::sendDownloadConfirmation() const {
    std::lock_guard lock(mutex_);
    return sendDownloadConfirmation_;
}

void VNTFileLink::setSendDownloadConfirmation(bool send) {
    std::lock_guard lock(mutex_);
    sendDownloadConfirmation_ = send;
}

bool VNTFileLink::requireAuthentication() const {
    std::lock_guard lock(mutex_);
    return requireAuthentication_;
}

void VNTFileLink::setRequireAuthentication(bool require) {
    std::lock_guard lock(mutex_);
    requireAuthentication_ = require;
}

std::optional<std::size_t> VNTFileLink::indexOfFileLinkWithID(const Links& links, const std::string& fileLinkId) {
    for (std::size_t index = 0; index < links.size(); ++index) {
        // Null entries are skipped but keep their place: in a list of null, A and B, the id of B
        // gives 2.
        if (links[index] && links[index]->fileLinkId() == fileLinkId) {
            return index;
        }
    }
    return std::nullopt;
}

bool VNTFileLink::containsFileLinkWithID(const Links& links, const std::string& fileLinkId) {
    return indexOfFileLinkWithID(links, fileLinkId).has_value();
}

// Gives the listed object itself, not a copy, so a caller who means to edit it takes a copy()
// first. An unknown id gives null.
kit::Ref<VNTFileLink> VNTFileLink::fileLinkWithID(const Links& links, const std::string& fileLinkId) {
    const auto index = indexOfFileLinkWithID(links, fileLinkId);
    return index ? links[*index] : nullptr;
}
