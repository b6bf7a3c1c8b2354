#include "Common/API/FileLink/VNTFileLink.h"

#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>

#include "Common/API/NSDate+VNTFileLinksView.h"
#include "Utilities/NSPasteboard+VantoraUtils.h"
#include "Utilities/NSString+VantoraUtils.h"
#include "foundation/DispatchQueue.h"
#include "foundation/JSONDescription.h"
#include "foundation/StringValue.h"
#include "foundation/UUID.h"

namespace {

// A text value trimmed of white space; a number counts as its digits. Values of other
// kinds give none: the server sends texts there.
std::optional<std::string> trimmedText(const nlohmann::json& value) {
    if (value.is_string()) {
        return VantoraUtils::cleanedStringWithString(value.get<std::string>());
    }
    if (value.is_number()) {
        return kit::descriptionOfJSON(value);
    }
    return std::nullopt;
}

// A byte count at the full 64-bit width: a JSON number, or the number at the start of a
// text. A negative count is no size at all and reads as 0.
std::uint64_t byteCount(const nlohmann::json& value) {
    if (value.is_number_unsigned()) {
        return value.get<std::uint64_t>();
    }
    if (value.is_number_integer()) {
        const auto number = value.get<std::int64_t>();
        return number > 0 ? static_cast<std::uint64_t>(number) : 0;
    }
    if (value.is_number_float()) {
        const auto number = value.get<double>();
        if (!(number > 0)) {
            return 0;
        }
        constexpr auto kMax = std::numeric_limits<std::uint64_t>::max();
        return number >= static_cast<double>(kMax) ? kMax : static_cast<std::uint64_t>(number);
    }
    if (value.is_boolean()) {
        return value.get<bool>() ? 1 : 0;
    }
    if (value.is_string()) {
        const auto number = kit::stringLongLongValue(VantoraUtils::cleanedStringWithString(value.get<std::string>()));
        return number > 0 ? static_cast<std::uint64_t>(number) : 0;
    }
    return 0;
}

// A flag: a text read as the platform reads a truth value, any other value true when it
// is a non-zero number.
bool flag(const nlohmann::json& value) {
    if (value.is_string()) {
        return kit::stringBoolValue(VantoraUtils::cleanedStringWithString(value.get<std::string>()));
    }
    if (value.is_boolean()) {
        return value.get<bool>();
    }
    if (value.is_number()) {
        return value.get<double>() != 0;
    }
    return false;
}

}  // namespace

VNTFileLink::VNTFileLink(const nlohmann::json& dictionary) {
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
                url_ = text ? kit::URL::URLWithString(*text) : std::nullopt;
            } else if (key == "expires_at") {
                const auto text = trimmedText(value);
                expireDate_ = text ? VNTFileLinksView::dateWithApiDateString(*text) : std::nullopt;
            } else if (key == "send_download_confirmation") {
                sendDownloadConfirmation_ = flag(value);
            } else if (key == "require_authentication") {
                requireAuthentication_ = flag(value);
            }
        }
    }
    const auto bytes = size();
    setSizeHuman(VantoraUtils::stringWithFileSize(
        static_cast<std::int64_t>(std::min<std::uint64_t>(bytes, std::numeric_limits<std::int64_t>::max()))));
}

kit::Ref<VNTFileLink> VNTFileLink::fileObjectWithLocalURL(const kit::URL& url) {
    auto placeholder = VNTFileObject::fileObjectWithLocalURL<VNTFileLink>(url);
    placeholder->setUrl(url);
    placeholder->setFileLinkId(kit::UUID().UUIDString());
    return placeholder;
}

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

void VNTFileLink::copyToClipboard() const {
    // The block keeps the link alive until it has run.
    auto link = std::static_pointer_cast<const VNTFileLink>(shared_from_this());
    kit::DispatchQueue::global().async([link] {
        // Without a URL there is nothing to copy, and the user's pasteboard stays as it was.
        const auto url = link->url();
        if (!url) {
            return;
        }
        auto pasteboard = kit::Pasteboard::generalPasteboard();
        pasteboard->clearContents();
        VantoraUtils::setURL(*pasteboard, *url);
    });
}

std::string VNTFileLink::description() const {
    char address[32];
    std::snprintf(address, sizeof address, "%p", static_cast<const void*>(this));
    return "<VNTFileLink: " + std::string(address) + "> filename:" + name() +
           " sendDownloadConfirmation:" + (sendDownloadConfirmation() ? "1" : "0") +
           " requireAuthentication:" + (requireAuthentication() ? "1" : "0");
}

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
        if (links[index] && links[index]->fileLinkId() == fileLinkId) {
            return index;
        }
    }
    return std::nullopt;
}

bool VNTFileLink::containsFileLinkWithID(const Links& links, const std::string& fileLinkId) {
    return indexOfFileLinkWithID(links, fileLinkId).has_value();
}

kit::Ref<VNTFileLink> VNTFileLink::fileLinkWithID(const Links& links, const std::string& fileLinkId) {
    const auto index = indexOfFileLinkWithID(links, fileLinkId);
    return index ? links[*index] : nullptr;
}
