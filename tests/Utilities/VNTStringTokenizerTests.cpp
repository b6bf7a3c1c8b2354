/*
 * Checks the line that sums up a list of tokens, grouped by their ID. The first kind is named with
 * its count, followed by the second kind if there are just two, or by the number of remaining
 * tokens if there are more. A kind with one token uses its fixed text, and a larger group fills
 * its format.
 */
#include <gtest/gtest.h>

#include <map>

#include "Utilities/VNTStringTokenizer.h"

namespace {

using Tokens = VNTStringTokenizer::Tokens;

class TokenizerTest : public ::testing::Test {
protected:
    // Each call makes a new object, so two tokens of one kind share an ID but count as two.
    kit::Ref<VNTStringToken> token(char kind) {
        std::string id(1, kind);
        return VNTStringToken::tokenWithID(id, "one " + id, "%lu of " + id);
    }
    Tokens tokens(const std::string& kinds) {
        Tokens list;
        for (char kind : kinds) {
            list.push_back(token(kind));
        }
        return list;
    }
    VNTStringTokenizer tokenizer;
};

// Kinds are grouped by ID even when they are not adjacent, as in KLK. The "more" part counts
// tokens, not kinds: KLLMM leaves two L and two M, which gives 4.
TEST_F(TokenizerTest, LinesForKindsInOrder) {
    const std::map<std::string, std::string> cases = {
        {"", ""},
        {"K", "one K"},
        {"KK", "2 of K"},
        {"KKK", "3 of K"},
        {"KL", "one K and one L"},
        {"KKL", "2 of K and one L"},
        {"KLL", "one K and 2 of L"},
        {"KLK", "2 of K and one L"},
        {"KLM", "one K and 2 more"},
        {"KKLM", "2 of K and 2 more"},
        {"KLLMM", "one K and 4 more"},
        {"LKK", "one L and 2 of K"},
    };
    for (const auto& [kinds, line] : cases) {
        EXPECT_EQ(tokenizer.stringForTokens(tokens(kinds)), line) << kinds;
    }
}

TEST_F(TokenizerTest, SharedTokenObjectCountsOnce) {
    auto shared = token('K');
    EXPECT_EQ(tokenizer.stringForTokens({shared, shared}), "one K");
}

TEST_F(TokenizerTest, MoreMessageFormatIsSettable) {
    tokenizer.setMoreMessage("%lu more operations");
    EXPECT_EQ(tokenizer.stringForTokens(tokens("KLM")), "one K and 2 more operations");
}

TEST_F(TokenizerTest, TokenWithoutIdMatchesNothing) {
    auto anonymous = VNTStringToken::tokenWithID(std::nullopt, "anon", "%lu anon");
    Tokens list{anonymous, token('K')};
    // Without an ID the token does not even match itself, so it is returned as its own first
    // non-companion.
    EXPECT_EQ(tokenizer.firstNonCompanionForToken(anonymous, list), anonymous);
    EXPECT_EQ(tokenizer.countCompanionsForToken(anonymous, list), 0u);
    EXPECT_EQ(tokenizer.countCompanionsForToken(nullptr, list), 0u);
}

TEST_F(TokenizerTest, MissingSecondPartLeavesFirstAlone) {
    auto silent = VNTStringToken::tokenWithID("S", std::nullopt, std::nullopt);
    // The joining "and" is dropped along with the missing text.
    EXPECT_EQ(tokenizer.stringForTokens({token('K'), silent}), "one K");
}

// Only the first %lu is replaced; other percent signs stay as they are.
TEST(StringTokenTest, OnlyTheCountPlaceholderIsFilled) {
    const std::map<std::string, std::string> cases = {
        {"%lu files", "3 files"},
        {"100% of %lu", "100% of 3"},
        {"%s %d %@ %lu", "%s %d %@ 3"},
        {"no placeholder", "no placeholder"},
        {"%lu and %lu", "3 and %lu"},
    };
    for (const auto& [format, expected] : cases) {
        auto token = VNTStringToken::tokenWithID("k", "one", format);
        EXPECT_EQ(token->stringForNumberOfTokens(3), expected) << format;
    }
    EXPECT_EQ(VNTStringToken::tokenWithID("k", "one", std::nullopt)->stringForNumberOfTokens(2), std::nullopt);
}

}  // namespace
