/*
 * Builds kit::Error objects with what and why texts and checks how the helpers store these texts,
 * read them back through a chain of underlying errors, classify errors, run their retry blocks and
 * register them. Tables of cases carry most expectations; in them std::nullopt stands for a
 * missing text, which differs from an empty one. The registry is shared by the whole process and
 * is not cleared here, so its tests pick domains and codes of their own. Registering code 987654
 * elsewhere would upset the check that it is unknown.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "Utilities/NSError+VantoraUtils.h"
#include "Utilities/VNTErrorRecovery.h"

using namespace VantoraUtils;
using kit::Error;
using kit::Ref;

namespace {
// The apostrophe is the typographic one and texts are compared byte for byte. Expectations append
// a suffix such as " (Foreign error 9.)", so this text must end at its full stop.
const std::string kDefaultDescription = "The operation couldn’t be completed.";
}

TEST(NSErrorVantoraUtilsTest, ConstructorsStoreTheirTexts) {
    auto inner = errorWithDomain(VNTErrorDomain, 5, "", "inner why");
    // Has no text at all, so its description can only be the default one; wrapping it must give
    // the same result as wrapping an error that has a reason.
    auto innerWithoutText = errorWithDomain("Other", 7, "", "");
    struct Case {
        const char* name;
        Ref<Error> error;
        std::optional<std::string> failure, reason, description;
    };
    // An empty text leaves its key unset instead of storing "". The description joins the texts
    // that are there, "What" and "Why" giving "What\nWhy", but it is left unset as soon as there
    // is an underlying error.
    std::vector<Case> cases{
        {"what and why", errorWithDomain("D", 1, "What", "Why"), "What", "Why", "What\nWhy"},
        {"only what", errorWithDomain("D", 1, "What", ""), "What", std::nullopt, "What"},
        {"only why", errorWithDomain("D", 1, "", "Why"), std::nullopt, "Why", "Why"},
        {"neither", errorWithDomain("D", 1, "", ""), std::nullopt, std::nullopt, std::nullopt},
        {"what over a described error", errorWithWhat("What", inner), "What", std::nullopt, std::nullopt},
        {"why over a described error", errorWithDomain("D", 1, "", "Why", {}, inner), std::nullopt, "Why", std::nullopt},
        {"what over an error with the default description", errorWithWhat("What", innerWithoutText), "What",
         std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.error->stringForKey(kit::kLocalizedFailureKey), c.failure);
        EXPECT_EQ(c.error->stringForKey(kit::kLocalizedFailureReasonErrorKey), c.reason);
        EXPECT_EQ(c.error->stringForKey(kit::kLocalizedDescriptionKey), c.description);
    }

    auto wrapped = errorWithWhat("Task", inner);
    EXPECT_EQ(wrapped->domain(), VNTErrorDomain);
    EXPECT_EQ(wrapped->code(), -1);
    EXPECT_EQ(wrapped->underlyingError(), inner);
    EXPECT_FALSE(wrapped->recoveryAttempter());
    // With no description stored because of the underlying error, the default sentence with domain
    // and code appears, not the text "Task".
    EXPECT_EQ(wrapped->localizedDescription(), kDefaultDescription + " (VNTErrorDomain error -1.)");

    auto retry = errorWithRecovery([] {}, inner);
    EXPECT_EQ(retry->code(), -1);
    // The cast tells a real VNTErrorRecovery from any other attempter object; the plain wrapper
    // above has none, since no block was given.
    EXPECT_TRUE(std::dynamic_pointer_cast<VNTErrorRecovery>(retry->recoveryAttempter()));
    EXPECT_FALSE(retry->stringForKey(kit::kLocalizedDescriptionKey));

    auto ownDomain = defaultDomainErrorWithCode(101, "w", "y");
    EXPECT_EQ(ownDomain->domain(), VNTErrorDomain);
    EXPECT_EQ(ownDomain->code(), 101);
}

TEST(NSErrorVantoraUtilsTest, ReadersWalkTheChain) {
    auto onlyWhy = errorWithDomain(VNTErrorDomain, 1000, "", "Server too old");
    auto wrappedOnlyWhy = errorWithWhat("Sending failed", onlyWhy);
    // The errors from Error::make carry just the keys given here, unlike those of the helpers,
    // which also store a joined description.
    auto onlyDescription = Error::make("Foreign", 3, {{kit::kLocalizedDescriptionKey, std::string("Plain description")}});
    auto foreignWithReason = Error::make("Foreign", 4, {{kit::kLocalizedFailureReasonErrorKey, std::string("R")}});
    auto foreignBare = Error::make("Foreign", 9);
    // Same code as foreignBare but in the program's own domain: whyRecursive falls back to the
    // default description for the foreign one and yields nothing for this one.
    auto ownBare = Error::make(VNTErrorDomain, 9);
    // The middle level has a what but no why, so the joined why texts must skip it without leaving
    // an empty line.
    auto threeLevels = errorWithDomain("D", 1, "Outer", "outer why", {},
                                       errorWithWhat("Middle", errorWithDomain("D", 2, "Inner", "inner why")));
    auto overForeign = errorWithWhat("Upload failed", foreignBare);

    struct Case {
        const char* name;
        Ref<Error> error;
        std::optional<std::string> what, why, whatRecursive, whyRecursive, whatNearest, whyNearest;
        std::string whatNearestOrDefault;
    };
    const std::optional<std::string> none;
    // Recursive readers join the texts from the innermost error outwards, as in
    // "Inner\nMiddle\nOuter", while the nearest readers answer the outermost text found. An empty
    // what still takes part in the join, hence the leading line break in "\nSending failed", but
    // whatNearestOrDefault replaces it with the default, as the first row shows.
    std::vector<Case> cases{
        {"only a why text", onlyWhy, "", "Server too old", "", "Server too old", "", "Server too old", "Error occured"},
        {"what over an only-why error", wrappedOnlyWhy, "Sending failed", none, "\nSending failed", "Server too old",
         "Sending failed", "Server too old", "Sending failed"},
        {"only a description", onlyDescription, none, "Plain description", none, "Plain description", none,
         "Plain description", "Error occured"},
        {"foreign with a reason", foreignWithReason, kDefaultDescription + " ", "R", kDefaultDescription + " ", "R",
         kDefaultDescription + " ", "R", kDefaultDescription + " "},
        {"foreign without texts", foreignBare, none, none, none, kDefaultDescription + " (Foreign error 9.)", none, none,
         "Error occured"},
        {"own domain without texts", ownBare, none, none, none, none, none, none, "Error occured"},
        {"three levels", threeLevels, "Outer", "outer why", "Inner\nMiddle\nOuter", "inner why\nouter why", "Outer",
         "outer why", "Outer"},
        {"what over a bare foreign error", overForeign, "Upload failed", none, "Upload failed",
         kDefaultDescription + " (Foreign error 9.)", "Upload failed", none, "Upload failed"},
        {"no error", nullptr, none, none, none, none, none, none, "Error occured"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(what(c.error), c.what);
        EXPECT_EQ(why(c.error), c.why);
        EXPECT_EQ(whatRecursive(c.error), c.whatRecursive);
        EXPECT_EQ(whyRecursive(c.error), c.whyRecursive);
        EXPECT_EQ(whatNearest(c.error), c.whatNearest);
        EXPECT_EQ(whyNearest(c.error), c.whyNearest);
        EXPECT_EQ(whatNearestOrDefault(c.error), c.whatNearestOrDefault);
    }
}

TEST(NSErrorVantoraUtilsTest, WhyRecursiveOrEmptyNeverUsesAForeignDescription) {
    auto foreignBare = Error::make("Foreign", 9);
    EXPECT_FALSE(whyRecursiveOrEmpty(foreignBare));
    // Here the outer error has a why of its own, so the default description of the bare foreign
    // error below it is not added.
    auto overForeign = errorWithDomain("D", 1, "", "outer why", {}, foreignBare);
    EXPECT_EQ(whyRecursive(overForeign), "outer why");
    // Neither wrapper has a why, so the search reaches the bare foreign error and ends with its
    // default description.
    auto twoDeep = errorWithWhat("w", errorWithWhat("v", foreignBare));
    EXPECT_EQ(whyRecursiveOrEmpty(twoDeep), kDefaultDescription + " (Foreign error 9.)")
        << "past the first error it asks whyRecursive of the next";
}

TEST(NSErrorVantoraUtilsTest, CriticalAndAuthenticationErrors) {
    struct Case {
        Ref<Error> error;
        bool critical;
        bool auth;
    };
    auto critical = defaultDomainErrorWithCode(101, "w", "");
    auto forbidden = Error::make(VNTHttpErrorDomain, 403);
    // Critical codes lie between 0 and 1000 in the program's own domain, with both ends excluded.
    // Only the outermost error counts for that: wrapping the critical error gives code -1 and the
    // answer false. The authentication check does walk the chain and finds the 403 below three
    // wrappers, but only in the HTTP domain.
    std::vector<Case> cases{
        {critical, true, false},
        {Error::make(VNTErrorDomain, 999), true, false},
        {Error::make(VNTErrorDomain, 0), false, false},
        {Error::make(VNTErrorDomain, 1000), false, false},
        {Error::make("Other", 101), false, false},
        {errorWithWhat("w", critical), false, false},
        {Error::make(VNTHttpErrorDomain, 401), false, true},
        {errorWithWhat("a", errorWithRecovery([] {}, errorWithWhat("b", forbidden))), false, true},
        {Error::make("Other", 401), false, false},
        {Error::make(VNTHttpErrorDomain, 500), false, false},
        {nullptr, false, false},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(isCritical(cases[i].error), cases[i].critical) << "case " << i;
        EXPECT_EQ(containsAuthError(cases[i].error), cases[i].auth) << "case " << i;
    }
}

TEST(NSErrorVantoraUtilsTest, RetryBlocksRunInnermostFirstEachOnce) {
    std::vector<std::string> ran;
    auto inner = errorWithDomain("D", 1, "", "", [&] { ran.push_back("inner"); });
    // A level without a block must not stop the walk from reaching the inner error.
    auto middle = errorWithWhat("no retry here", inner);
    auto outer = errorWithRecovery([&] { ran.push_back("outer"); }, middle);
    recoveryErrorRecursive(outer);
    EXPECT_EQ(ran, (std::vector<std::string>{"inner", "outer"}));
    // A null error is accepted and simply ends the walk.
    recoveryErrorRecursive(nullptr);
}

TEST(NSErrorVantoraUtilsTest, RecoveryAttempterRunsItsBlock) {
    int runs = 0;
    auto recovery = VNTErrorRecovery::errorRecoveryWithBlock([&] { ++runs; });
    EXPECT_TRUE(recovery->attemptRecoveryFromError(nullptr, 7));
    // The new block replaces the old one: 1 from the first run plus 10 from the second makes 11,
    // whereas running both the second time would give 12.
    recovery->setBlock([&] { runs += 10; });
    EXPECT_TRUE(recovery->attemptRecoveryFromError(nullptr, 0));
    EXPECT_EQ(runs, 11);
    // Calling an empty std::function would throw, so the attempter has to check for it; it still
    // reports success.
    recovery->setBlock({});
    EXPECT_TRUE(recovery->attemptRecoveryFromError(nullptr, 0));
}

TEST(NSErrorVantoraUtilsTest, RegistryKeepsTheLatestErrorPerDomainAndCode) {
    // The registry key is the domain, a comma, a space and the code. The last check of this test
    // looks the error up under that literal key.
    EXPECT_EQ(predefinedErrorIDForDomain("VNTErrorDomain", 1100), "VNTErrorDomain, 1100");
    EXPECT_FALSE(defaultDomainErrorForCode(987654));

    auto first = defaultDomainErrorWithCode(1100, "", "first");
    auto second = defaultDomainErrorWithCode(1100, "", "second");
    registerError(first);
    registerError(second);
    // Comparing two Refs compares the objects they point to, so an equal copy of the second error
    // would not pass.
    EXPECT_EQ(defaultDomainErrorForCode(1100), second);
    EXPECT_EQ(defaultDomainErrorForCode(1100), second) << "the same object every time";
    EXPECT_EQ(errorInDomain(VNTErrorDomain, 1100), second);
    EXPECT_FALSE(errorInDomain("Other", 1100));
    EXPECT_EQ(predefinedErrors().at("VNTErrorDomain, 1100"), second);
}

// Four threads share two domains, so each of the 40 keys (2 domains times 20 codes) is written by
// two threads, ten times by each. Meanwhile the other domain is looked up and the whole registry
// is read.
TEST(NSErrorVantoraUtilsTest, RegistryIsSafeFromManyThreads) {
    std::atomic<int> found{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([t, &found] {
            for (int i = 0; i < 200; ++i) {
                long code = 5000 + (i % 20);
                registerError(Error::make("Race" + std::to_string(t % 2), code));
                if (errorInDomain("Race" + std::to_string((t + 1) % 2), code)) {
                    ++found;
                }
                // The result is dropped on purpose: the call is there to read the registry while
                // other threads change it.
                predefinedErrors();
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    // How many lookups succeeded depends on timing, so found is not checked. After the joins every
    // key must be present, whichever thread wrote it last.
    for (long code = 5000; code < 5020; ++code) {
        EXPECT_TRUE(errorInDomain("Race0", code));
        EXPECT_TRUE(errorInDomain("Race1", code));
    }
}
