#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "Utilities/VNTStringToken.h"

// Joins the status tokens of the current operations into one status line: the first kind
// named first, then a second kind or a count of every further operation.
class VNTStringTokenizer : public kit::Object {
public:
    using Tokens = std::vector<kit::Ref<VNTStringToken>>;
    using Text = std::optional<std::string>;

    VNTStringTokenizer();

    Text stringForTokens(const Tokens& tokens) const;
    unsigned long countCompanionsForToken(const kit::Ref<VNTStringToken>& token, const Tokens& tokens) const;
    kit::Ref<VNTStringToken> firstNonCompanionForToken(const kit::Ref<VNTStringToken>& token,
                                                       const Tokens& tokens) const;
    Text messageForToken(const kit::Ref<VNTStringToken>& token, unsigned long companionsCount) const;

    std::string moreMessage() const;
    void setMoreMessage(std::string format);

private:
    mutable std::mutex mutex_;
    std::string moreMessage_;
};
