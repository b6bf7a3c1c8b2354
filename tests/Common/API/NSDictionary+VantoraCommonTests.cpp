/*
 * Checks the accessors that read rights, limits and defaults from the server's client info, the
 * permission checks built on them, and the typed getters and setters for message settings. An
 * accessor looks through its keys in order, converts the first one present, and falls back to a
 * default only if there is none. A permission check stores a registered error in an out-argument
 * when a right is missing; the message checks also look at the settings and complain only about
 * what the message holds. Tables of cases drive most tests, so a new key or right is usually a new
 * row.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>

#include "Common/API/NSDictionary+VantoraCommon.h"
#include "Utilities/NSError+VantoraUtils.h"

namespace {

using nlohmann::json;
using namespace VantoraCommon;

// The defaults are not uniform: file requests and changes to file links are allowed unless the
// server says otherwise, while file links, messages and changes to message settings need an
// explicit right.
TEST(ClientInfoAccessors, AnEmptyClientInfoGivesTheDefaults) {
    // Null and an array have no keys, so they must behave like an empty object and must not throw.
    for (const json& info : {json::object(), json(nullptr), json::array({1, 2})}) {
        EXPECT_FALSE(clientInfoCanUseFileLinks(info));
        EXPECT_FALSE(clientInfoCanUseMessages(info));
        EXPECT_TRUE(clientInfoCanUseFileRequests(info));
        EXPECT_TRUE(fileLinkCanChangeExpiration(info));
        EXPECT_TRUE(fileLinkCanChangeRequireAuthentication(info));
        EXPECT_TRUE(fileLinkCanChangeDownloadConfirmation(info));
        EXPECT_EQ(fileLinkDefaultExpiration(info), 14);
        EXPECT_EQ(messageDefaultExpiration(info), 30);
        EXPECT_EQ(fileRequestDefaultExpiration(info), 14);
        EXPECT_EQ(filelinkMaxExpiration(info), 180);
        EXPECT_EQ(messageMaxExpiration(info), 180);
        EXPECT_EQ(fileRequestMaxExpiration(info), 180);
        EXPECT_EQ(messageDefaultAuthorization(info), 3);
        EXPECT_TRUE(messageDefaultBccMyself(info));
        EXPECT_FALSE(messageDefaultPrivateMessage(info));
        EXPECT_EQ(messageMaxExpiresAfter(info), 0);
        EXPECT_EQ(messageMaxFileSize(info), 0);
        EXPECT_EQ(clientInfoVersionNumeric(info), 0);
        // No extension list at all is an empty optional, which is different from a list that is
        // present.
        EXPECT_FALSE(clientInfoLimitedExtensions(info));
        EXPECT_FALSE(clientInfoBlockedExtensions(info));
        EXPECT_FALSE(messageCanChangeExpiration(info));
        EXPECT_FALSE(messageCanUseSpecifiedRecipientsAndLocal(info));
    }
}

// Presence decides, not truth: a specific key holding false beats a general key holding true. With
// message_max_expiration 7 and max_expiration 90 the result is 7, and 90 is used only when the
// first key is absent.
TEST(ClientInfoAccessors, TheFirstPresentKeyWinsWhateverItsValue) {
    EXPECT_FALSE(clientInfoCanUseMessages({{"can_use_messages", false}, {"enable_send_messages", true}}));
    EXPECT_TRUE(clientInfoCanUseMessages({{"enable_send_messages", true}}));
    EXPECT_TRUE(messageCanChangeExpiration({{"change_expiration", true}}));
    EXPECT_FALSE(messageCanChangeExpiration({{"can_change_expiration", false}, {"change_expiration", true}}));
    EXPECT_EQ(messageMaxExpiration({{"max_expiration", 90}}), 90);
    EXPECT_EQ(messageMaxExpiration({{"message_max_expiration", 7}, {"max_expiration", 90}}), 7);
    EXPECT_EQ(clientInfoLimitedExtensions({{"accepted_filetypes", "pdf,doc"}}), "pdf,doc");
    EXPECT_EQ(clientInfoLimitedExtensions({{"limited_extensions", "txt"}, {"accepted_filetypes", "pdf"}}), "txt");
    // A default applies only when no key is present: a present null is no default.
    EXPECT_FALSE(messageDefaultBccMyself({{"default_bcc_myself", false}}));
    EXPECT_FALSE(clientInfoCanUseFileRequests({{"can_use_file_requests", nullptr}}));
}

struct TruthCase {
    json value;
    bool truth;
};

// A number is true when it is not zero, so 0.25 is true. A text is true if it reads "true" in any
// letter case or "yes", or if its leading integer is not zero: "  7 days" gives 7 and is true, but
// "0.5" gives 0 and is false. Other words, such as "on", and containers are false.
TEST(ClientInfoAccessors, TruthValuesFromNumbersAndTexts) {
    const TruthCase cases[] = {
        {true, true},
        {false, false},
        {1, true},
        {0, false},
        {-3, true},
        {0.25, true},
        {0.0, false},
        {"true", true},
        {"TRUE", true},
        {"yes", true},
        {"1", true},
        {"  7 days", true},
        {"+0009", true},
        {"-1", true},
        {"false", false},
        {"no", false},
        {"0", false},
        {"000", false},
        {"", false},
        {"0.5", false},
        {"on", false},
        {json::array(), false},
        {json::object(), false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(clientInfoCanUseFileLinks({{"can_use_filelinks", c.value}}), c.truth) << c.value.dump();
    }
}

// Fractions are cut off, and a text gives its leading integer after any spaces, or 0 without one.
// The key is present in every case, so "days" gives 0 and not the default of 30. Values out of
// range are held at a limit instead of wrapping: the twenty-digit text stops at INT64_MAX, the
// floating-point 1e300 at 9200000000000000000.
TEST(ClientInfoAccessors, IntegersFromNumbersAndLeadingIntegersOfTexts) {
    const std::pair<json, std::int64_t> cases[] = {
        {45, 45},
        {7.9, 7},
        {"21", 21},
        {"  12 days", 12},
        {"-4", -4},
        {"days", 0},
        {"", 0},
        {true, 1},
        {json::array(), 0},
        {"99999999999999999999", INT64_MAX},
        {1e300, 9200000000000000000},
    };
    for (const auto& [value, expected] : cases) {
        EXPECT_EQ(messageDefaultExpiration({{"message_default_expiration", value}}), expected) << value.dump();
    }
}

TEST(ClientInfoAccessors, DefaultExpirationDateIsThatManyDaysAhead) {
    auto before = std::chrono::system_clock::now();
    auto date = messageDefaultExpirationDate({{"message_default_expiration", 10}});
    // The cast cuts to whole hours. Ten days are 240 hours; a clock change makes that 239 or 241,
    // which is about 9.96 or 10.04 days and still inside the bounds.
    auto days = std::chrono::duration_cast<std::chrono::hours>(date - before).count() / 24.0;
    EXPECT_GT(days, 9.9);  // a change of daylight-saving time moves it by an hour at most
    EXPECT_LT(days, 10.1);
}

// One permission check with the code it must report, a client info that lacks the right and one
// that grants it.
struct CheckCase {
    const char* name;
    std::function<void(const json&, kit::Ref<kit::Error>*)> check;
    long code;
    json failing;
    json passing;
};

class PermissionCheck : public testing::TestWithParam<CheckCase> {};

// The passing info runs first, while the error is still empty, because a stored error would stay
// and hide the result.
TEST_P(PermissionCheck, StoresItsRegisteredErrorOnlyWhenTheRightIsMissing) {
    const auto& c = GetParam();
    kit::Ref<kit::Error> error;
    c.check(c.passing, &error);
    EXPECT_FALSE(error);

    c.check(c.failing, &error);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->domain(), VNTErrorDomain);
    EXPECT_EQ(error->code(), c.code);
    // Compares the references, so the check must hand out the registered error itself and not a
    // new one with the same code.
    EXPECT_EQ(error, VantoraUtils::defaultDomainErrorForCode(c.code));
    EXPECT_TRUE(error->recoveryAttempter());

    // An earlier failure stays, and no out-argument is no failure.
    auto earlier = kit::Error::make("Earlier", 1);
    kit::Ref<kit::Error> held = earlier;
    // This lets a caller run several checks on one error variable and report the first failure.
    c.check(c.failing, &held);
    EXPECT_EQ(held, earlier);
    c.check(c.failing, nullptr);
}

// The doubled braces make an object with one key; the pair alone would be an array of two values.
json with(const char* key, json value) { return json{{key, std::move(value)}}; }

// A right that is allowed by default needs an explicit false to fail, one that is denied by
// default fails on an empty object. The version check has its limit between 30512, which fails,
// and 30513, which passes. An info without a version passes too, although the accessor reads it as
// 0. The names become part of the test names, so they must be unique and hold no spaces.
INSTANTIATE_TEST_SUITE_P(
    ClientInfo, PermissionCheck,
    testing::Values(CheckCase{"ServerVersionAtLimit", checkClientInfoServerSupported, 1000,
                              with("version_numeric", 30512), with("version_numeric", 30513)},
                    CheckCase{"ServerVersionOld", checkClientInfoServerSupported, 1000, with("version_numeric", "1"),
                              json::object()},
                    CheckCase{"FileLinks", checkClientInfoCanUseFileLinks, 1100, json::object(),
                              with("can_use_filelinks", 1)},
                    CheckCase{"FileLinkExpiration", checkFileLinkChangeExpirationAllowed, 1101,
                              with("filelink_can_change_expiration", false), json::object()},
                    CheckCase{"FileLinkAuthentication", checkFileLinkChangeRequireAuthenticationAllowed, 1102,
                              with("filelink_can_change_require_authentication", "false"), json::object()},
                    CheckCase{"FileLinkConfirmation", checkFileLinkChangeDownloadConfirmationAllowed, 1103,
                              with("filelink_can_change_download_confirmation", 0), json::object()},
                    CheckCase{"Messages", checkClientInfoCanUseMessages, 1200, with("can_use_messages", false),
                              with("enable_send_messages", "true")},
                    CheckCase{"FileRequests", checkClientInfoCanUseFileRequests, 1300,
                              with("can_use_file_requests", false), json::object()}),
    [](const testing::TestParamInfo<CheckCase>& info) { return std::string(info.param.name); });

// Holding a setting is what counts, not its value: the private flag is set to false and still
// needs the right to change it. With no settings the same empty client info passes every check.
TEST(MessagePermissionChecks, FailOnlyForSettingsTheMessageHolds) {
    VNTMessageSettings none;
    VNTMessageSettings all;
    setComposingMessageExpireDate(all, std::chrono::system_clock::now());
    setMessageExpiresAfter(all, 3);
    setMessagePrivateMessage(all, false);
    setMessageBccMyself(all, true);
    setMessageAuthorization(all, 3);
    const std::pair<std::function<void(const json&, const VNTMessageSettings&, kit::Ref<kit::Error>*)>, long> checks[] =
        {{checkMessageCanChangeExpiration, 1201},
         {checkMessageCanChangeExpiresAfter, 1202},
         {checkMessageCanChangePrivateMessage, 1203},
         {checkMessageCanChangeBccMyself, 1204},
         {checkMessageCanChangeAuth, 1205}};
    for (const auto& [check, code] : checks) {
        // A new error for each check, because one left by the check before would stay and be taken
        // for this one's.
        kit::Ref<kit::Error> error;
        check(json::object(), none, &error);
        EXPECT_FALSE(error) << code;
        check(json::object(), all, &error);
        ASSERT_TRUE(error) << code;
        EXPECT_EQ(error->code(), code);
    }
    // Mixes keys with and without the message prefix, and true, 1 and "yes" as values, so the
    // checks are shown to use the same lenient reading as the accessors.
    json allowed = {{"message_can_change_expiration", true},
                    {"can_change_expires_after", 1},
                    {"can_change_private_message", "yes"},
                    {"message_can_change_bcc_myself", true},
                    {"allow_users_to_change_authorization", true}};
    for (const auto& [check, code] : checks) {
        kit::Ref<kit::Error> error;
        check(allowed, all, &error);
        EXPECT_FALSE(error) << code;
    }
}

// Each check concerns one authorization level and reacts only if the settings hold exactly that
// level. The error codes do not follow the levels: level 2 reports 1210, while 3 and 4 report 1208
// and 1209.
TEST(MessagePermissionChecks, EachAuthorizationLevelNeedsItsOwnRight) {
    using Check = std::function<void(const json&, const VNTMessageSettings&, kit::Ref<kit::Error>*)>;
    struct LevelCase {
        unsigned long level;
        Check check;
        long code;
        const char* right;
    };
    const LevelCase cases[] = {
        {0, checkMessageCanUseAnyone, 1206, "can_use_anyone"},
        {1, checkMessageCanUseAnyoneWithAuth, 1207, "message_can_use_anyone_with_auth"},
        {2, checkMessageCanUseSpecifiedRecipientsAndLocal, 1210, "message_can_use_specified_recipients_and_local"},
        {3, checkMessageCanUseSpecifiedRecipients, 1208, "can_use_specified_recipients"},
        {4, checkMessageCanUseSpecifiedRecipientsAndDomains, 1209, "message_can_use_specified_recipients_and_domains"},
    };
    for (const auto& c : cases) {
        VNTMessageSettings settings;
        kit::Ref<kit::Error> error;
        // Without a level in the settings even a client info with no rights passes.
        c.check(json::object(), settings, &error);
        EXPECT_FALSE(error) << "no level set, level " << c.level;
        setMessageAuthorization(settings, c.level);
        // The right is granted before it is withheld, so the error is still empty here and the
        // failing call below is the first to fill it.
        c.check(json{{c.right, true}}, settings, &error);
        EXPECT_FALSE(error) << c.level;
        c.check(json::object(), settings, &error);
        ASSERT_TRUE(error) << c.level;
        EXPECT_EQ(error->code(), c.code);
        // Another level's check ignores this level.
        for (const auto& other : cases) {
            // The other checks get the same empty client info, so only the difference in level can
            // keep them from failing.
            kit::Ref<kit::Error> untouched;
            if (other.level != c.level) {
                other.check(json::object(), settings, &untouched);
                EXPECT_FALSE(untouched) << other.level << " on " << c.level;
            }
        }
    }
    // Level 2 has no second key: the wider right does not stand in for it.
    VNTMessageSettings local;
    setMessageAuthorization(local, 2);
    kit::Ref<kit::Error> error;
    checkMessageCanUseSpecifiedRecipientsAndLocal({{"can_use_specified_recipients", true}}, local, &error);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), 1210);
}

// The settings are a map of std::any by key, and the has-functions report whether the key is
// there. A caller can thus tell a value set to zero or false from one never set.
TEST(MessageSettings, SettersAndGettersRoundTripAndPresenceFollowsTheKeys) {
    VNTMessageSettings settings;
    EXPECT_FALSE(messageHasExpiresAfter(settings));
    EXPECT_FALSE(composingMessageHasExpireDate(settings));
    EXPECT_FALSE(composingMessageAttachmentsFunc(settings));
    setMessageRecipients(settings, {"a@example.com", "b@example.com"});
    setMessageSubject(settings, "Hello");
    setMessageExpiresAfter(settings, 0);
    setMessagePrivateMessage(settings, false);
    auto date = std::chrono::system_clock::now();
    setComposingMessageExpireDate(settings, date);
    // Attachments are stored as a function and not as a list, so their ids are worked out when the
    // function is called.
    setComposingMessageAttachmentsFunc(settings, [] { return json::array({"a1", "a2"}); });

    EXPECT_EQ(messageRecipients(settings), (std::vector<std::string>{"a@example.com", "b@example.com"}));
    // Unset lists read as empty, while the unset text below is an empty optional.
    EXPECT_TRUE(messageCcs(settings).empty());
    EXPECT_EQ(messageSubject(settings), "Hello");
    EXPECT_FALSE(messageText(settings));
    EXPECT_TRUE(messageHasExpiresAfter(settings));  // present although zero
    EXPECT_TRUE(messageHasPrivateMessage(settings));
    EXPECT_FALSE(messageHasBccMyself(settings));
    EXPECT_EQ(composingMessageExpireDate(settings), date);
    EXPECT_EQ(composingMessageAttachmentsFunc(settings)(), json::array({"a1", "a2"}));
    // The address list is kept as a JSON array, not as the vector passed in. any_cast needs the
    // exact type and throws on another, so code that reads the map directly depends on this.
    EXPECT_EQ(std::any_cast<json>(settings.at("recipients")), json::array({"a@example.com", "b@example.com"}));
}

}  // namespace
