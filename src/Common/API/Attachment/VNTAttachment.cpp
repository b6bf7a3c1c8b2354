/*
 * Holds one attachment's data, filled either from a server dictionary, from an uploaded file
 * object plus an id, or from a local URL as a placeholder. The helpers in the unnamed namespace
 * turn loosely typed JSON values into sizes and flags, so the dictionary constructor needs no
 * checks of its own. Name and size go to the VNTFileObject base; the remaining properties live
 * here behind mutex_. Equality, hash and the id list all go through attachmentId(), so the id
 * alone decides identity.
 */
#include "Common/API/Attachment/VNTAttachment.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <functional>

#include "Common/API/JSON/VNTJsonValue.h"
#include "Common/API/NSDate+VNTFileLinksView.h"
#include "foundation/UUID.h"

namespace {

using VNTJsonValue::field;
using VNTJsonValue::text;

// A byte count read whole, beyond 2 GiB: a number, or the leading digits of a text.
std::uint64_t unsignedNumber(const nlohmann::json& dictionary, const char* key) {
    const auto* value = field(dictionary, key);
    if (!value) {
        return 0;
    }
    // Must come before the signed test: the library's is_number_integer() is also true for
    // unsigned values, and reading one above INT64_MAX as signed would turn it negative and so
    // into 0.
    if (value->is_number_unsigned()) {
        return value->get<std::uint64_t>();
    }
    if (value->is_number_integer()) {
        const auto number = value->get<std::int64_t>();
        return number > 0 ? static_cast<std::uint64_t>(number) : 0;
    }
    if (value->is_number_float()) {
        const auto number = value->get<double>();
        // The bound lies just under 2^64 (about 1.845e19), because converting a double outside the
        // target's range is undefined. NaN, infinity, negatives and larger values give 0; 1536.7
        // gives 1536.
        return std::isfinite(number) && number > 0 && number < 1.8e19 ? static_cast<std::uint64_t>(number) : 0;
    }
    if (value->is_boolean()) {
        return value->get<bool>() ? 1 : 0;
    }
    if (value->is_string()) {
        const auto& digits = value->get_ref<const std::string&>();
        std::size_t at = 0;
        while (at < digits.size() && std::isspace(static_cast<unsigned char>(digits[at]))) ++at;
        if (at < digits.size() && digits[at] == '+') ++at;
        std::uint64_t number = 0;
        // Stops at the first character that is not a digit: " +12ab" gives 12, while "-5" and an
        // empty text give 0.
        for (; at < digits.size() && std::isdigit(static_cast<unsigned char>(digits[at])); ++at) {
            const auto digit = static_cast<std::uint64_t>(digits[at] - '0');
            // Tests before multiplying, so the sum cannot wrap. For 18446744073709551615 the last
            // step compares 1844674407370955161 with the same limit and passes; with a final 6 the
            // limit drops by one and the result is pinned to UINT64_MAX.
            if (number > (UINT64_MAX - digit) / 10) {
                return UINT64_MAX;
            }
            number = number * 10 + digit;
        }
        return number;
    }
    return 0;
}

bool truth(const nlohmann::json& dictionary, const char* key) {
    // A missing key counts as false.
    const auto* value = field(dictionary, key);
    return value && VNTJsonValue::boolValue(*value);
}

}  // namespace

VNTAttachment::VNTAttachment(const nlohmann::json& dictionary) {
    // Fields are written without the lock because no other thread can hold the object during
    // construction.
    attachmentId_ = text(dictionary, "id");
    setName(text(dictionary, "filename"));
    setSize(unsignedNumber(dictionary, "size"));
    contentType_ = text(dictionary, "content-type");
    checksum_ = text(dictionary, "checksum");
    crc32_ = text(dictionary, "crc32");
    createdAt_ = VNTFileLinksView::dateWithApiDateAndTimeString(text(dictionary, "created_at"));
    expiresAt_ = VNTFileLinksView::dateWithApiDateString(text(dictionary, "expires_at"));
    assembled_ = truth(dictionary, "assembled");
    available_ = truth(dictionary, "available");
    processed_ = truth(dictionary, "processed");
}

// Checksums, content type and dates stay empty and the three flags false, since only a server
// dictionary supplies them.
VNTAttachment::VNTAttachment(const VNTFileObject& uploaded, std::string attachmentId)
    : attachmentId_(std::move(attachmentId)) {
    setName(uploaded.name());
    setSize(uploaded.size());
}

kit::Ref<VNTAttachment> VNTAttachment::fileObjectWithLocalURL(const kit::URL& url) {
    auto placeholder = VNTFileObject::fileObjectWithLocalURL<VNTAttachment>(url);
    // Without an id of its own, each placeholder would have an empty id and compare equal to the
    // others.
    placeholder->setAttachmentId(kit::UUID().UUIDString());
    return placeholder;
}

// Null references are skipped as well, so the result can be shorter than the input and its indexes
// need not match. Duplicate ids are kept.
std::vector<std::string> VNTAttachment::copyAttachmentsIDs(const std::vector<kit::Ref<VNTAttachment>>& attachments) {
    std::vector<std::string> ids;
    for (const auto& attachment : attachments) {
        if (attachment) {
            auto id = attachment->attachmentId();
            if (!id.empty()) {
                ids.push_back(std::move(id));
            }
        }
    }
    return ids;
}

// Each id is copied under its own object's lock, one after the other. The two locks are not held
// together, so comparing an object with itself or in both directions at once cannot deadlock. Two
// attachments with empty ids are equal.
bool VNTAttachment::isEqual(const VNTAttachment& other) const { return attachmentId() == other.attachmentId(); }

// Changes with setAttachmentId(), so an attachment must not get a new id while it is a key in a
// hashed container.
std::size_t VNTAttachment::hash() const { return std::hash<std::string>()(attachmentId()); }

std::string VNTAttachment::description() const {
    char address[32];
    std::snprintf(address, sizeof address, "%p", static_cast<const void*>(this));
    return "<VNTAttachment " + std::string(address) + "> filename: " + name();
}

// Returns a copy, as do the other getters: a reference would be read after the lock is released.
std::string VNTAttachment::attachmentId() const {
    std::lock_guard lock(mutex_);
    return attachmentId_;
}

void VNTAttachment::setAttachmentId(std::string attachmentId) {
    std::lock_guard lock(mutex_);
    attachmentId_ = std::move(attachmentId);
}

std::string VNTAttachment::contentType() const {
    std::lock_guard lock(mutex_);
    return contentType_;
}

void VNTAttachment::setContentType(std::string contentType) {
    std::lock_guard lock(mutex_);
    contentType_ = std::move(contentType);
}

std::string VNTAttachment::checksum() const {
    std::lock_guard lock(mutex_);
    return checksum_;
}

void VNTAttachment::setChecksum(std::string checksum) {
    std::lock_guard lock(mutex_);
    checksum_ = std::move(checksum);
}

std::string VNTAttachment::crc32() const {
    std::lock_guard lock(mutex_);
    return crc32_;
}

void VNTAttachment::setCrc32(std::string crc32) {
    std::lock_guard lock(mutex_);
    crc32_ = std::move(crc32);
}

std::optional<VNTAttachment::Date> VNTAttachment::createdAt() const {
    std::lock_guard lock(mutex_);
    return createdAt_;
}

void VNTAttachment::setCreatedAt(std::optional<Date> createdAt) {
    std::lock_guard lock(mutex_);
    createdAt_ = createdAt;
}

std::optional<VNTAttachment::Date> VNTAttachment::expiresAt() const {
    std::lock_guard lock(mutex_);
    return expiresAt_;
}

void VNTAttachment::setExpiresAt(std::optional<Date> expiresAt) {
    std::lock_guard lock(mutex_);
    expiresAt_ = expiresAt;
}

// Each accessor locks for itself, so reading several properties in a row is not one consistent
// snapshot.
bool VNTAttachment::assembled() const {
    std::lock_guard lock(mutex_);
    return assembled_;
}

void VNTAttachment::setAssembled(bool assembled) {
    std::lock_guard lock(mutex_);
    assembled_ = assembled;
}

bool VNTAttachment::available() const {
    std::lock_guard lock(mutex_);
    return available_;
}

void VNTAttachment::setAvailable(bool available) {
    std::lock_guard lock(mutex_);
    available_ = available;
}

bool VNTAttachment::processed() const {
    std::lock_guard lock(mutex_);
    return processed_;
}

void VNTAttachment::setProcessed(bool processed) {
    std::lock_guard lock(mutex_);
    processed_ = processed;
}
