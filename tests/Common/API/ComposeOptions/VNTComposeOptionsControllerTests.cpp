/*
 * Drives the option panels as a user and a server would, then compares the controls, the options
 * read from the controller and the message settings built from them. The usual path is to build a
 * panel, announce a client info, act on the controls and wrap the controller in an options object.
 * That object reads the panel live, so one made early can be checked again after later changes.
 * Clock readings on both sides of an announcement bracket the days the panel counts from the
 * current time. The summary words are tested at the end without a panel, on fixed options.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "ComposeOptionsTestSupport.h"
#include "Common/API/ComposeOptions/VNTComposeOptions.h"
#include "Common/API/ComposeOptions/VNTComposeOptionsTokenizer.h"
#include "Common/API/ComposeOptions/VNTMessageOptions.h"
#include "Common/API/ComposeOptions/VNTMessageOptionsTokenizer.h"
#include "Common/API/Message/VNTMessage.h"
#include "Utilities/NSDate+VantoraUtils.h"
#include "Utilities/ui/NSButton+VantoraUtils.h"

namespace {

using nlohmann::json;
using VantoraUtils::dateByAddingNumberOfDays;
using VantoraUtils::isOn;

// The base is taken by value, so a shared constant passed in stays unchanged. Keys of the patch
// replace equal top-level keys and add new ones.
json with(json base, const json& patch) {
    base.update(patch);
    return base;
}

// Expected titles go through the date control's own default formatter, so no date format is
// written into the tests.
std::string shownDate(Date date) { return VNTDatePickerControl::defaultFormatter()->stringFromDate(date); }

// Holds rights only, with no defaults or maxima. A panel given this info falls back to an expiry
// of 30 days, a latest day of 180 and no upper bound for the download count.
const json kEverythingAllowed = {
    {"message_can_change_expiration", true},   {"message_can_change_expires_after", true},
    {"message_can_change_private_message", true}, {"message_can_change_bcc_myself", true},
    {"message_can_change_authorization", true}, {"message_can_use_specified_recipients", true},
};

class ComposeOptionsPanelTest : public ApiTest {};

TEST_F(ComposeOptionsPanelTest, TheClientInfoSetsWhatTheUserMayChangeAndTheStartingValues) {
    struct Case {
        const char* name;
        json clientInfo;
        bool withLimitSwitch;
        bool expiry, limit, privacy, bccMyself;  // may be changed
        long expiryDays, latestDays;             // of the day shown and of the picker's maximum
        bool privateOn, bccMyselfOn;
        // Kept apart from the limit right: with a switch present the field stays disabled until
        // the switch is turned on, even where a limit may be set.
        bool countFieldEnabled;
        // Empty means the formatter has no upper bound. That is expected both when the maximum is
        // missing and when it is 0.
        std::optional<std::int64_t> countMaximum;
    };
    // The day shown is the default held between 1 and the maximum: 30 with a maximum of 10 gives
    // 10, and 0 gives 1. A missing default counts as 30, so a maximum of 60 still shows 30. Rights
    // and numbers may arrive as strings, so "1" and "yes" read as true and "3" as 3.
    const Case cases[] = {
        {"an account that sends nothing gets the built-in defaults, all locked", json::object(), true, false,
         false, false, false, 30, 180, false, true, false, std::nullopt},
        {"everything may be changed, with the server's defaults",
         {{"message_can_change_expiration", true},
          {"message_can_change_expires_after", true},
          {"message_can_change_private_message", true},
          {"message_can_change_bcc_myself", true},
          {"message_default_expiration", 7},
          {"message_max_expiration", 14},
          {"message_default_private_message", true},
          {"message_default_bcc_myself", false},
          {"message_max_expires_after", 10}},
         true, true, true, true, true, 7, 14, true, false, false, 10},
        {"older key names are read too",
         {{"can_change_expiration", "1"}, {"can_change_private_message", 1}, {"default_private_message", "yes"},
          {"max_expiration", 60}, {"max_expires_after", "3"}},
         true, true, false, true, false, 30, 60, true, true, false, 3},
        {"a default beyond the latest day allowed shows the latest day",
         {{"message_can_change_expiration", true}, {"message_default_expiration", 30}, {"message_max_expiration", 10}},
         true, true, false, false, false, 10, 10, false, true, false, std::nullopt},
        {"a default of today shows tomorrow, the earliest day allowed",
         {{"message_default_expiration", 0}, {"message_max_expiration", 10}}, true, false, false, false, false, 1, 10,
         false, true, false, std::nullopt},
        {"without a switch the count field is usable when a limit may be set",
         {{"message_can_change_expires_after", true}, {"message_max_expires_after", 0}}, false, false, true, false,
         false, 30, 180, false, true, true, std::nullopt},
        {"without a switch the count field stays disabled when the limit is locked", json::object(), false, false,
         false, false, false, 30, 180, false, true, false, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MessageOptionsPanel message(true, c.withLimitSwitch);
        const auto& panel = message.options;
        // The panel takes its own reading of the clock while it applies the info. The readings
        // before and after enclose it, so the day checks do not depend on how long that takes.
        const Date before = std::chrono::system_clock::now();
        announceClientInfo(c.clientInfo);
        const Date after = std::chrono::system_clock::now();

        EXPECT_EQ(panel.expirationLabel->isEnabled(), c.expiry);
        EXPECT_EQ(panel.expirationButton->isEnabled(), c.expiry);
        EXPECT_EQ(panel.datePicker->isEnabled(), c.expiry);
        EXPECT_EQ(panel.limitCaption->isEnabled(), c.limit);
        EXPECT_EQ(panel.privateSwitch->isEnabled(), c.privacy);
        EXPECT_EQ(panel.bccMyselfSwitch->isEnabled(), c.bccMyself);
        // The cases without a switch leave this pointer null. Where there is one, it starts off
        // even if the limit may be changed.
        if (panel.limitSwitch) {
            EXPECT_EQ(panel.limitSwitch->isEnabled(), c.limit);
            EXPECT_FALSE(isOn(panel.limitSwitch));
        }
        EXPECT_EQ(panel.countField->isEnabled(), c.countFieldEnabled);
        // Error buttons show which options are locked.
        EXPECT_EQ(panel.expirationError->isHidden(), c.expiry);
        EXPECT_EQ(panel.limitError->isHidden(), c.limit);
        EXPECT_EQ(panel.privateError->isHidden(), c.privacy);
        EXPECT_EQ(panel.bccMyselfError->isHidden(), c.bccMyself);

        expectDaysFromNow(panel.picker()->dateValue(), c.expiryDays, before, after);
        // Both bounds are optional values that are dereferenced below, so the test stops here if
        // either is missing.
        ASSERT_TRUE(panel.picker()->minDate() && panel.picker()->maxDate());
        expectDaysFromNow(*panel.picker()->minDate(), 1, before, after);
        expectDaysFromNow(*panel.picker()->maxDate(), c.latestDays, before, after);
        EXPECT_EQ(panel.expirationButton->title(), shownDate(panel.picker()->dateValue()));
        EXPECT_EQ(isOn(panel.privateSwitch), c.privateOn);
        EXPECT_EQ(isOn(panel.bccMyselfSwitch), c.bccMyselfOn);
        // The field has to use the very formatter the controller exposes, so that the bounds
        // checked next are the ones that apply to typed text.
        EXPECT_EQ(panel.countField->formatter(), panel.controller->downloadCountFormatter());
        EXPECT_EQ(panel.controller->downloadCountFormatter()->minimum(), 1);
        EXPECT_EQ(panel.controller->downloadCountFormatter()->maximum(), c.countMaximum);

        // What a send of these options would carry passes every check of the account.
        auto options = VNTMessageOptions::messageOptionsWithController(message.controller);
        // An exact comparison is possible here, as the options return the picker's own value. They
        // do so for a locked date too; it is messageSettings that leaves it out.
        EXPECT_EQ(options->expirationDate(), panel.picker()->dateValue());
        // No limit is on in any case: the switch starts off, or there is no switch and nothing has
        // been typed. The settings therefore carry no limit even where the account may set one.
        EXPECT_FALSE(options->expiresAfterEnabled());
        EXPECT_EQ(options->privateMessage(), c.privateOn);
        EXPECT_EQ(options->bccMyself(), c.bccMyselfOn);
        const auto settings = messageSettings(c.clientInfo, *options);
        EXPECT_EQ(VantoraCommon::composingMessageHasExpireDate(settings), c.expiry);
        EXPECT_FALSE(VantoraCommon::messageHasExpiresAfter(settings));
        EXPECT_EQ(VantoraCommon::messageHasPrivateMessage(settings), c.privacy);
        EXPECT_EQ(VantoraCommon::messageHasBccMyself(settings), c.bccMyself);
        EXPECT_EQ(permissionError(c.clientInfo, settings), nullptr);
    }
}

// An OptionsPanel on its own has no message controller as its composer, and the rights in the
// client info do not unlock it.
TEST_F(ComposeOptionsPanelTest, APanelWithoutAComposerLocksEverything) {
    OptionsPanel panel;
    announceClientInfo(kEverythingAllowed);
    // Shows that the info did arrive, so the locks below cannot come from a missed notification.
    EXPECT_TRUE(panel.controller->clientInfoApplied());
    for (const auto& control : std::vector<kit::Ref<kit::Control>>{panel.expirationButton, panel.limitSwitch,
                                                                   panel.privateSwitch, panel.bccMyselfSwitch}) {
        EXPECT_FALSE(control->isEnabled());
    }
    EXPECT_FALSE(panel.expirationError->isHidden());
    // With a composer the same info would leave this switch on, as that is the built-in default.
    EXPECT_FALSE(isOn(panel.bccMyselfSwitch));
}

// The user's choices of options they may change survive a new client info; locked options go
// back to the defaults every time.
TEST_F(ComposeOptionsPanelTest, ANewClientInfoKeepsTheUsersChoicesOnlyWhereTheyMayBeChanged) {
    struct Case {
        const char* name;
        bool locked;
    };
    // Both runs make the same choices under full rights and differ only in the second client info.
    for (const auto& c : {Case{"options that may be changed", false}, Case{"options locked by the new info", true}}) {
        SCOPED_TRACE(c.name);
        MessageOptionsPanel message;
        const auto& panel = message.options;
        announceClientInfo(kEverythingAllowed);

        const Date picked = dateByAddingNumberOfDays(std::chrono::system_clock::now(), 5);
        panel.picker()->userPickDate(picked);
        EXPECT_EQ(panel.expirationButton->title(), shownDate(picked));
        // The switch is clicked before the count is typed, because the field is disabled until the
        // limit is on.
        panel.limitSwitch->performClick(nullptr);
        panel.typeCount("4");
        panel.privateSwitch->performClick(nullptr);
        panel.bccMyselfSwitch->performClick(nullptr);
        // Private starts off and the copy switch starts on, so one click takes each away from its
        // default. Only then can a kept choice be told from a reset one.
        ASSERT_TRUE(isOn(panel.privateSwitch));
        ASSERT_FALSE(isOn(panel.bccMyselfSwitch));

        // The locking info names no rights at all, only a default of 3 days. That differs from the
        // 5 days picked, so a reset date can be recognized.
        const json next = c.locked ? json{{"message_default_expiration", 3}} : kEverythingAllowed;
        const Date before = std::chrono::system_clock::now();
        announceClientInfo(next);
        const Date after = std::chrono::system_clock::now();

        auto options = VNTMessageOptions::messageOptionsWithController(message.controller);
        if (c.locked) {
            expectDaysFromNow(panel.picker()->dateValue(), 3, before, after);
            EXPECT_FALSE(isOn(panel.limitSwitch));
            EXPECT_FALSE(panel.countField->isEnabled());
            EXPECT_FALSE(options->expiresAfterEnabled());
            EXPECT_FALSE(isOn(panel.privateSwitch));
            EXPECT_TRUE(isOn(panel.bccMyselfSwitch));
        } else {
            // The kept date is the picked moment itself, not a day counted anew from the second
            // announcement.
            EXPECT_EQ(panel.picker()->dateValue(), picked);
            EXPECT_TRUE(isOn(panel.limitSwitch));
            EXPECT_TRUE(options->expiresAfterEnabled());
            EXPECT_EQ(options->expiresAfterNumberOfDownloads(), 4u);
            EXPECT_TRUE(isOn(panel.privateSwitch));
            EXPECT_FALSE(isOn(panel.bccMyselfSwitch));
        }
        // Holds in both runs: whether the date was kept or reset, the button has to show what the
        // picker holds.
        EXPECT_EQ(panel.expirationButton->title(), shownDate(panel.picker()->dateValue()));
        EXPECT_EQ(permissionError(next, messageSettings(next, *options)), nullptr);
    }
}

TEST_F(ComposeOptionsPanelTest, TheExpiryDayStaysWithinTheDaysTheAccountAllows) {
    MessageOptionsPanel message;
    const auto& panel = message.options;
    json info = kEverythingAllowed;
    info["message_max_expiration"] = 20;
    // The bounds are days from the moment the client info was applied.
    const Date applied = std::chrono::system_clock::now();
    announceClientInfo(info);
    // Made once and read after each pick and again after the second announcement, which works
    // because the options look at the panel when asked.
    auto options = VNTMessageOptions::messageOptionsWithController(message.controller);

    struct Pick {
        long days;
        long shownDays;
    };
    // With 1 to 20 days allowed, 400 is pulled back to 20, -3 is raised to 1, and 12 lies inside
    // and stays.
    for (const auto& pick : {Pick{400, 20}, Pick{-3, 1}, Pick{12, 12}}) {
        SCOPED_TRACE(pick.days);
        panel.picker()->userPickDate(dateByAddingNumberOfDays(std::chrono::system_clock::now(), pick.days));
        const Date after = std::chrono::system_clock::now();
        // The range starts at the announcement because a date moved to a bound counts from there,
        // while a pick inside the bounds counts from its own later moment. The span from applied
        // to after covers both.
        expectDaysFromNow(*options->expirationDate(), pick.shownDays, applied, after);
        EXPECT_EQ(panel.expirationButton->title(), shownDate(*options->expirationDate()));
    }

    // A shorter maximum moves the day the user kept back within it, and shows that day.
    info["message_max_expiration"] = 5;
    // The panel still holds day 12 from the last pick, which is beyond the new maximum of 5. Fresh
    // readings are needed, as the bounds are now counted from this announcement.
    const Date before = std::chrono::system_clock::now();
    announceClientInfo(info);
    const Date after = std::chrono::system_clock::now();
    expectDaysFromNow(*options->expirationDate(), 5, before, after);
    EXPECT_EQ(panel.expirationButton->title(), shownDate(*options->expirationDate()));
}

TEST_F(ComposeOptionsPanelTest, TheDownloadCountReachesTheOptionsWithinTheAccountsBounds) {
    struct Case {
        const char* typed;
        std::string label;    // the value label while the field holds the text
        std::string settled;  // the field once the user left it
        bool enabled;         // the limit counts as on
        std::uint64_t count;
    };
    // Counts are held between 1 and the maximum of 10, so 0 and -4 become 1 and 25 becomes 10.
    // Spaces around a number are dropped. Text that is no number, such as 12abc, stays in the
    // field but leaves the label empty, the limit off and the count 0.
    const Case cases[] = {
        {"5", "5", "5", true, 5},    {" 7 ", "7", "7", true, 7},   {"0", "1", "1", true, 1},
        {"-4", "1", "1", true, 1},   {"25", "10", "10", true, 10}, {"12abc", "", "12abc", false, 0},
        {"", "", "", false, 0},
    };
    json info = kEverythingAllowed;
    info["message_max_expires_after"] = 10;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        MessageOptionsPanel message;
        const auto& panel = message.options;
        announceClientInfo(info);
        EXPECT_FALSE(panel.countField->isEnabled());
        // One click turns the limit on and enables the field. Typing before that would test a
        // field the user could not reach.
        panel.limitSwitch->performClick(nullptr);
        ASSERT_TRUE(panel.countField->isEnabled());

        // Typing and leaving the field are separate here, unlike in typeCount, so that the label
        // can be checked before the commit.
        panel.countField->userSetText(c.typed);
        EXPECT_EQ(panel.countLabel->stringValue(), c.label);
        panel.countField->userCommit();
        EXPECT_EQ(panel.countField->stringValue(), c.settled);

        auto options = VNTMessageOptions::messageOptionsWithController(message.controller);
        EXPECT_EQ(options->expiresAfterEnabled(), c.enabled);
        EXPECT_EQ(options->expiresAfterNumberOfDownloads(), c.count);
        const auto settings = messageSettings(info, *options);
        // An enabled limit has to appear in the settings and a disabled one must be absent. The
        // value is therefore read only when there is one.
        EXPECT_EQ(VantoraCommon::messageHasExpiresAfter(settings), c.enabled);
        if (c.enabled) {
            EXPECT_EQ(VantoraCommon::messageExpiresAfter(settings), c.count);
        }

        // Switching the limit off again sends no limit.
        panel.limitSwitch->performClick(nullptr);
        EXPECT_FALSE(panel.countField->isEnabled());
        EXPECT_FALSE(options->expiresAfterEnabled());
    }
}

// A count that was valid when typed has to follow a maximum that arrives later.
TEST_F(ComposeOptionsPanelTest, ALowerMaximumMovesTheTypedCountWithinIt) {
    MessageOptionsPanel message;
    const auto& panel = message.options;
    json info = kEverythingAllowed;
    announceClientInfo(info);
    panel.limitSwitch->performClick(nullptr);
    panel.typeCount("800");  // no maximum yet
    auto options = VNTMessageOptions::messageOptionsWithController(message.controller);
    EXPECT_EQ(options->expiresAfterNumberOfDownloads(), 800u);

    info["message_max_expires_after"] = 50;
    announceClientInfo(info);
    // The user does not commit the field again. Applying the client info alone takes 800 down to
    // 50 in the field, the label and the options.
    EXPECT_EQ(panel.countField->stringValue(), "50");
    EXPECT_EQ(panel.countLabel->stringValue(), "50");
    EXPECT_EQ(options->expiresAfterNumberOfDownloads(), 50u);
}

// Without a switch, the content of the field decides whether the limit is on: empty means no
// limit, and a valid count turns it on.
TEST_F(ComposeOptionsPanelTest, APanelWithoutALimitSwitchSendsTheCountTypedIntoItsEnabledField) {
    MessageOptionsPanel message(true, false);
    const auto& panel = message.options;
    announceClientInfo(kEverythingAllowed);
    auto options = VNTMessageOptions::messageOptionsWithController(message.controller);
    EXPECT_FALSE(options->expiresAfterEnabled());  // nothing typed
    panel.typeCount("6");
    EXPECT_TRUE(options->expiresAfterEnabled());
    EXPECT_EQ(VantoraCommon::messageExpiresAfter(messageSettings(kEverythingAllowed, *options)), 6u);
}

TEST_F(ComposeOptionsPanelTest, ThePrivacySwitchReportsEachFlip) {
    OptionsPanel panel;
    int calls = 0;
    // The callback captures the counter by reference, so the counter has to live for as long as
    // the panel can report a flip.
    panel.controller->setPrivateMessageChanged([&calls] { ++calls; });
    // No client info is announced in this test, so the switch is enabled by hand for the clicks.
    panel.privateSwitch->setEnabled(true);
    panel.privateSwitch->performClick(nullptr);
    panel.privateSwitch->performClick(nullptr);
    // The second click brings the switch back to where it began, and it still counts as a change.
    EXPECT_EQ(calls, 2);
}

TEST_F(ComposeOptionsPanelTest, ASentMessageIsShownReadOnly) {
    struct Case {
        const char* name;
        json message;
        bool limitOn;
        std::string count;
    };
    // A count of 0 in the message stands for no limit, so the switch stays off and the field stays
    // empty, where a count of 3 turns the switch on and fills in "3".
    const Case cases[] = {
        {"a limit of three downloads",
         {{"expires_at", "2031-03-04"},
          {"private_message", true},
          {"expires_after", 3},
          {"sender", "ann@example.com"},
          {"recipients", {"ann@example.com", "bob@example.com"}}},
         true, "3"},
        {"no limit leaves the switch as it was", {{"expires_at", "2031-03-04"}, {"expires_after", 0}}, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MessageOptionsPanel message;
        const auto& panel = message.options;
        // Everything is allowed first, so the locks found below come from showing the message and
        // not from missing rights.
        announceClientInfo(kEverythingAllowed);
        // The panel is prepared before the message is handed over; the checks below see the result
        // of both calls.
        panel.controller->prepareForShowingMessage();
        auto sent = VNTMessage::messageWithDictionary(c.message);
        panel.controller->showMessage(sent);

        for (const auto& control : std::vector<kit::Ref<kit::Control>>{panel.expirationButton, panel.limitSwitch,
                                                                       panel.privateSwitch, panel.bccMyselfSwitch}) {
            EXPECT_FALSE(control->isEnabled());
        }
        // The field is checked for being editable, not for being enabled as the other controls
        // are.
        EXPECT_FALSE(panel.countField->isEditable());
        EXPECT_EQ(panel.expirationButton->title(), shownDate(*sent->expires_at()));
        EXPECT_EQ(isOn(panel.privateSwitch), sent->private_message());
        // The data has no key for this option, so the expected state is taken from the message
        // object itself.
        EXPECT_EQ(isOn(panel.bccMyselfSwitch), sent->bcc_myself());
        EXPECT_EQ(isOn(panel.limitSwitch), c.limitOn);
        EXPECT_EQ(panel.countField->stringValue(), c.count);
    }
}

TEST_F(ComposeOptionsPanelTest, APanelOpenedAgainShowsTheUsersLastChoices) {
    json info = kEverythingAllowed;
    info["message_max_expires_after"] = 10;
    // This panel stays alive through both cases, as it is the source of the restored choices and
    // its controller serves as composer.
    MessageOptionsPanel first;
    announceClientInfo(info);
    const Date picked = dateByAddingNumberOfDays(std::chrono::system_clock::now(), 9);
    first.options.picker()->userPickDate(picked);
    first.options.limitSwitch->performClick(nullptr);
    first.options.typeCount("8");
    first.options.privateSwitch->performClick(nullptr);
    first.options.bccMyselfSwitch->performClick(nullptr);

    struct Case {
        const char* name;
        json clientInfo;
        long latestDays;
        std::string count;
    };
    // A latestDays of 0 means the picked date must come back unchanged. In the second case day 9
    // becomes day 4 and a count of 8 becomes 2.
    const Case cases[] = {
        {"the same bounds", info, 0, "8"},
        {"tighter bounds move the day and the count within them",
         with(kEverythingAllowed, {{"message_max_expiration", 4}, {"message_max_expires_after", 2}}), 4, "2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OptionsPanel next;
        // Sets the composer directly in place of the segue. Without one the new panel would be
        // locked.
        next.controller->setComposer(first.controller);
        const Date before = std::chrono::system_clock::now();
        // The info goes to the new controller alone. Announcing it could also reach the first
        // panel and tighten the very choices that are to be restored. It comes before
        // restoreOptions, so the bounds are in place when the old choices arrive.
        next.controller->apiClientInfoChanged(c.clientInfo);
        next.controller->restoreOptions(first.options.controller);
        const Date after = std::chrono::system_clock::now();

        if (c.latestDays == 0) {
            // The same bounds must not alter the date, so it is compared exactly and not by day.
            EXPECT_EQ(next.picker()->dateValue(), picked);
        } else {
            expectDaysFromNow(next.picker()->dateValue(), c.latestDays, before, after);
        }
        EXPECT_EQ(next.expirationButton->title(), shownDate(next.picker()->dateValue()));
        EXPECT_TRUE(isOn(next.limitSwitch));
        // Restoring a limit has to enable the count field as well as turn the switch on, or the
        // user could not edit the count.
        EXPECT_TRUE(next.countField->isEnabled());
        EXPECT_EQ(next.countField->stringValue(), c.count);
        EXPECT_EQ(next.countLabel->stringValue(), c.count);
        EXPECT_TRUE(isOn(next.privateSwitch));
        EXPECT_FALSE(isOn(next.bccMyselfSwitch));
    }
}

TEST_F(ComposeOptionsPanelTest, OptionsOfAPanelThatIsGoneReadNothing) {
    // The panel and the references it holds end with the lambda, so the options outlive the panel
    // they were made from. From then on they have to answer with no date, false or zero.
    auto options = [] {
        OptionsPanel panel;
        panel.controller->apiClientInfoChanged(kEverythingAllowed);
        return VNTComposeOptions::composeOptionsWithController(panel.controller);
    }();
    EXPECT_FALSE(options->expirationDate());
    EXPECT_FALSE(options->expiresAfterEnabled());
    EXPECT_EQ(options->expiresAfterNumberOfDownloads(), 0u);
    EXPECT_FALSE(options->privateMessage());
    EXPECT_FALSE(options->bccMyself());
}

// Fixed options for the summary words.
struct FixedOptions : kit::Object, VNTMessageOptionsProtocol {
    std::optional<Date> date;
    bool limit = false;
    std::uint64_t count = 0;
    bool isPrivate = false;
    bool copy = false;
    // The summary words level 3 as specified recipients. The cases below set every field
    // themselves, so none of them relies on this default.
    std::uint64_t level = 3;
    std::optional<Date> expirationDate() const override { return date; }
    bool expiresAfterEnabled() const override { return limit; }
    std::uint64_t expiresAfterNumberOfDownloads() const override { return count; }
    bool privateMessage() const override { return isPrivate; }
    bool bccMyself() const override { return copy; }
    std::uint64_t fileDownloadAuthorization() const override { return level; }
};

TEST(ComposeOptionsTokenizerTest, SummaryWordsFollowTheOptionsInOrder) {
    const Date day = dateByAddingNumberOfDays(std::chrono::system_clock::now(), 30);
    const std::string expires = "expires " + shownDate(day);
    struct Case {
        const char* name;
        std::optional<Date> date;
        bool limit;
        std::uint64_t count;
        bool isPrivate, copy;
        std::uint64_t level;
        // The expected words of the two tokenizers. The message list is the compose list followed
        // by the authorization word, if the level has one.
        std::vector<std::string> compose, message;
    };
    // The order is expiry, downloads, private, copy, authorization, and an option that is off adds
    // no word. In the first case a count of 5 stays unmentioned because the limit is off. Level 7
    // has no word, so both lists are equal there, and without a date the expiry word is dropped.
    const Case cases[] = {
        {"limit off, private on, copy off", day, false, 5, true, false, 3,
         {expires, "private"}, {expires, "private", "specified recipients"}},
        {"everything on", day, true, 5, true, true, 4,
         {expires, "5 downloads", "private", "copy to myself"},
         {expires, "5 downloads", "private", "copy to myself", "specified recipients and recipient domains"}},
        {"anyone may download", day, false, 0, false, false, 0, {expires}, {expires, "anyone can download"}},
        {"a level outside the five has no word", day, false, 0, false, true, 7, {expires, "copy to myself"},
         {expires, "copy to myself"}},
        {"no date, no expiry word", std::nullopt, false, 0, false, false, 1, {}, {"anyone authenticated"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto options = kit::make<FixedOptions>();
        options->date = c.date;
        options->limit = c.limit;
        options->count = c.count;
        options->isPrivate = c.isPrivate;
        options->copy = c.copy;
        options->level = c.level;
        EXPECT_EQ(VNTComposeOptionsTokenizer().tokensForOptions(options), c.compose);
        EXPECT_EQ(VNTMessageOptionsTokenizer().tokensForOptions(options), c.message);
    }
    // Null options give an empty list, so a caller may ask for the words before there are any
    // options.
    EXPECT_TRUE(VNTMessageOptionsTokenizer().tokensForOptions(nullptr).empty());
}

}  // namespace
