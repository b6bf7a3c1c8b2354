/*
 * Keeps three optional texts behind a mutex and fills the count format on demand. The getters
 * return copies, so the formatting works without the lock and a setter on another thread cannot
 * disturb it.
 */
#include "Utilities/VNTStringToken.h"

VNTStringToken::VNTStringToken(Text tokenID, Text string, Text stringForNumberOfTokens)
    : tokenID_(std::move(tokenID)), string_(std::move(string)),
      stringForNumberOfTokens_(std::move(stringForNumberOfTokens)) {}

kit::Ref<VNTStringToken> VNTStringToken::tokenWithID(Text tokenID, Text string, Text stringForNumberOfTokens) {
    return kit::make<VNTStringToken>(std::move(tokenID), std::move(string), std::move(stringForNumberOfTokens));
}

std::string VNTFormatCount(const std::string& format, unsigned long n) {
    static const std::string kPlaceholder = "%lu";
    auto at = format.find(kPlaceholder);
    if (at == std::string::npos) {
        return format;
    }
    // A plain text splice, not printf. "Uploading %lu files" with 3 finds the placeholder at 10,
    // keeps the first 10 characters, adds "3" and goes on from 14, giving "Uploading 3 files".
    return format.substr(0, at) + std::to_string(n) + format.substr(at + kPlaceholder.size());
}

VNTStringToken::Text VNTStringToken::stringForNumberOfTokens(unsigned long n) const {
    // Read through the getter with no lock held here, as the mutex is not recursive. A missing
    // format gives no text, which differs from an empty one.
    auto format = stringForNumberOfTokensFormat();
    if (!format) {
        return std::nullopt;
    }
    return VNTFormatCount(*format, n);
}

VNTStringToken::Text VNTStringToken::tokenID() const {
    std::lock_guard lock(mutex_);
    return tokenID_;
}

void VNTStringToken::setTokenID(Text tokenID) {
    std::lock_guard lock(mutex_);
    tokenID_ = std::move(tokenID);
}

VNTStringToken::Text VNTStringToken::string() const {
    std::lock_guard lock(mutex_);
    return string_;
}

void VNTStringToken::setString(Text string) {
    std::lock_guard lock(mutex_);
    string_ = std::move(string);
}

VNTStringToken::Text VNTStringToken::stringForNumberOfTokensFormat() const {
    std::lock_guard lock(mutex_);
    return stringForNumberOfTokens_;
}

void VNTStringToken::setStringForNumberOfTokens(Text format) {
    std::lock_guard lock(mutex_);
    stringForNumberOfTokens_ = std::move(format);
}
