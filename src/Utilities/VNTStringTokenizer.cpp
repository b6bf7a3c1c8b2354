/*
 * Builds one status line from a list of tokens. stringForTokens takes the first token and the
 * first one of another kind, counts the companions of both, and chooses the wording by how much of
 * the list they cover. A companion is a different token object with an equal tokenID, so a token
 * is not in its own count.
 */
#include "Utilities/VNTStringTokenizer.h"

namespace {

// Tokens are of one kind when both have a tokenID and the two are equal.
bool sameKind(const VNTStringToken& a, const VNTStringToken& b) {
    auto idA = a.tokenID();
    auto idB = b.tokenID();
    return idA && idB && *idA == *idB;
}

// "%@ and %@", or the first part alone when either part is missing.
VNTStringTokenizer::Text joinParts(const VNTStringTokenizer::Text& first, const VNTStringTokenizer::Text& second) {
    if (!first || !second) {
        return first;
    }
    return *first + " and " + *second;
}

}  // namespace

VNTStringTokenizer::VNTStringTokenizer() : moreMessage_("%lu more") {}

VNTStringTokenizer::Text VNTStringTokenizer::stringForTokens(const Tokens& tokens) const {
    const auto n = tokens.size();
    if (n == 0) {
        return std::string();
    }
    const auto& first = tokens.front();
    if (n == 1) {
        return first ? first->string() : std::nullopt;
    }
    auto second = firstNonCompanionForToken(first, tokens);
    unsigned long a = countCompanionsForToken(first, tokens);
    unsigned long b = countCompanionsForToken(second, tokens);
    auto primary = messageForToken(first, a);
    // The 2 stands for the two tokens themselves. Kinds A, A, B give a = 1, b = 0 and 1 + 0 + 2 =
    // 3, so both kinds are named and nothing is left over.
    if (a + b + 2 == n) {
        return joinParts(primary, messageForToken(second, b));
    }
    // Kinds A, A, A give a = 2 and no second token; 2 + 1 = 3, so the first kind's message says it
    // all.
    if (a + 1 == n) {
        return primary;
    }
    // Kinds A, B, C give a = 0, b = 0 and neither test holds, so the line is A's message and "2
    // more", from 3 - 0 - 1.
    return joinParts(primary, VNTFormatCount(moreMessage(), n - a - 1));
}

unsigned long VNTStringTokenizer::countCompanionsForToken(const kit::Ref<VNTStringToken>& token,
                                                          const Tokens& tokens) const {
    // This lets stringForTokens pass a second token that was not found: it adds nothing to the
    // sum.
    if (!token) {
        return 0;
    }
    unsigned long count = 0;
    for (const auto& other : tokens) {
        if (other && other != token && sameKind(*other, *token)) {
            ++count;
        }
    }
    return count;
}

kit::Ref<VNTStringToken> VNTStringTokenizer::firstNonCompanionForToken(const kit::Ref<VNTStringToken>& token,
                                                                       const Tokens& tokens) const {
    for (const auto& other : tokens) {
        // A null entry counts as another kind and is answered as null, just like finding none.
        if (!token || !other || !sameKind(*other, *token)) {
            return other;
        }
    }
    return nullptr;
}

VNTStringTokenizer::Text VNTStringTokenizer::messageForToken(const kit::Ref<VNTStringToken>& token,
                                                             unsigned long companionsCount) const {
    if (!token) {
        return std::nullopt;
    }
    if (companionsCount == 0) {
        return token->string();
    }
    // The token itself is added back: 2 companions fill the format with 3.
    return token->stringForNumberOfTokens(companionsCount + 1);
}

std::string VNTStringTokenizer::moreMessage() const {
    std::lock_guard lock(mutex_);
    return moreMessage_;
}

void VNTStringTokenizer::setMoreMessage(std::string format) {
    std::lock_guard lock(mutex_);
    moreMessage_ = std::move(format);
}
