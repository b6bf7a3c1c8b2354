#pragma once

#include <mutex>
#include <optional>
#include <string>

#include "foundation/Object.h"

// The status message of one kind of work: a text for one operation and a format with at
// most one "%lu" for several. Tokens are compared by identity; tokens of one kind share
// their tokenID.
class VNTStringToken : public kit::Object {
public:
    using Text = std::optional<std::string>;

    VNTStringToken(Text tokenID, Text string, Text stringForNumberOfTokens);
    static kit::Ref<VNTStringToken> tokenWithID(Text tokenID, Text string, Text stringForNumberOfTokens);

    // The format filled with n; only the first "%lu" is replaced, any other '%' stays as it is.
    Text stringForNumberOfTokens(unsigned long n) const;

    Text tokenID() const;
    void setTokenID(Text tokenID);
    Text string() const;
    void setString(Text string);
    Text stringForNumberOfTokensFormat() const;
    void setStringForNumberOfTokens(Text format);

private:
    mutable std::mutex mutex_;
    Text tokenID_;
    Text string_;
    Text stringForNumberOfTokens_;
};

// Fills the one "%lu" placeholder of a format with n; text without it is answered unchanged.
std::string VNTFormatCount(const std::string& format, unsigned long n);
