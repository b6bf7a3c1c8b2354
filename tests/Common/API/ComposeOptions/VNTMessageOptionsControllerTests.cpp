/*
 * Tests how an account's rights decide who may download a message's files, from client info
 * through the panel's controls to the message settings and the permission check. Levels are
 * numbers from 0 to 4: beside an authentication switch, level 0 is the switch turned off and the
 * drop-down holds the others, while without a switch level 0 is an item too. The first fixture
 * announces client info to panels, and some tables drive one panel through all their rows, so the
 * order of those rows matters. The second fixture loads client info from a test server into the
 * shared API, where the default options find it.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ComposeOptionsTestSupport.h"
#include "Common/API/ComposeOptions/VNTMessageDefaultOptions.h"
#include "Common/API/ComposeOptions/VNTMessageOptions.h"
#include "Common/API/Message/VNTMessage.h"
#include "Common/API/NSDictionary+VantoraCommon.h"
#include "Utilities/ui/NSButton+VantoraUtils.h"

namespace {

using nlohmann::json;
using Levels = std::vector<std::uint64_t>;
using VantoraUtils::isOn;

// Titles of levels 0, 3 and 4. As literals they catch a change in accessRestrictionsTitles(), from
// which other checks here take their expected labels.
const std::string kAnyone = "Anyone can download";
const std::string kSpecified = "Only Specified Recipients can download";
const std::string kDomains = "Only Specified recipients and Recipient Domains can download";

// An account's rights to the levels: every one, unless the case takes some away.
json rights(bool mayChange, const json& levels, const json& more = json::object()) {
    // The later update wins, so a key in more replaces the same key from levels. A right that a
    // case does not list is absent from the object, not false.
    json info = {{"message_can_change_authorization", mayChange}};
    info.update(levels);
    info.update(more);
    return info;
}

// Holds no default level, so a row that adds none expects level 3.
const json kAllLevels = {{"message_can_use_anyone", true},
                         {"message_can_use_anyone_with_auth", true},
                         {"message_can_use_specified_recipients_and_local", true},
                         {"message_can_use_specified_recipients", true},
                         {"message_can_use_specified_recipients_and_domains", true}};
// Lacks the rights to levels 0 and 2, which leaves the items {1, 3, 4}. Level 4 is therefore at
// position 2 here, but at position 3 under kAllLevels.
const json kNoAnyone = {{"message_can_use_anyone_with_auth", true},
                        {"message_can_use_specified_recipients", true},
                        {"message_can_use_specified_recipients_and_domains", true}};

class MessageOptionsTest : public ApiTest {};

TEST_F(MessageOptionsTest, TheLevelsOfferedFollowTheAccountsRights) {
    struct Case {
        const char* name;
        bool withSwitch;
        json clientInfo;
        Levels items;
        bool switchOn, switchEnabled, popUpEnabled, errorShown;
        // A position in items, not a level: in {1, 2, 3, 4}, position 2 is level 3. It is 0 for an
        // empty list too.
        unsigned long selected;
        std::uint64_t chosen;
        long refusal;  // the request's error code for the chosen level, 0 when it is sent
    };
    // The row for level 2 mixes key forms: can_use_specified_recipients, without the message_
    // prefix, still gives level 3, and the default sent as the string "2" is read as a number, so
    // the items are {2, 3} with position 0 selected. In the last row nothing is offered, yet the
    // controller answers with level 3, the settings carry it, and the permission check refuses it
    // with 1208.
    const Case cases[] = {
        {"default level 3 with every level allowed", true, rights(true, kAllLevels), {1, 2, 3, 4}, true, true, true,
         false, 2, 3, 0},
        {"default level 0 allowed: the switch is off", true,
         rights(true, kAllLevels, {{"message_default_authorization", 0}}), {1, 2, 3, 4}, false, true, false, false, 0,
         0, 0},
        {"level 0 not allowed: the switch stays on, even for a default of 0, and the first level is chosen", true,
         rights(true, kNoAnyone, {{"message_default_authorization", 0}}), {1, 3, 4}, true, false, true, false, 0, 1,
         0},
        {"a default level not offered selects the first one", true,
         rights(true, {{"message_can_use_specified_recipients_and_domains", true}}), {4}, true, false, true, false, 0,
         4, 0},
        {"level 2 needs its own right", true,
         rights(true, {{"message_can_use_specified_recipients_and_local", true}, {"can_use_specified_recipients", true}},
                {{"default_authorization", "2"}}),
         {2, 3}, true, false, true, false, 0, 2, 0},
        {"without a switch, level 0 leads the drop-down", false,
         rights(true, kAllLevels, {{"message_default_authorization", 0}}), {0, 1, 2, 3, 4}, false, false, true, false,
         0, 0, 0},
        {"without a switch and without level 0", false, rights(true, kNoAnyone), {1, 3, 4}, false, false, true, false,
         1, 3, 0},
        {"an account that may not change the level", true, rights(false, kAllLevels), {1, 2, 3, 4}, true, false,
         false, true, 2, 3, 0},
        {"no level allowed: the account's default is refused by the request", true, rights(true, json::object()), {},
         true, false, true, false, 0, 3, 1208},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The panel exists before the announcement, which is what brings it the rights of this
        // row.
        MessageOptionsPanel panel(c.withSwitch);
        announceClientInfo(c.clientInfo);
        const auto& controller = panel.controller;

        EXPECT_EQ(controller->authDropDownItems(), c.items);
        std::vector<std::string> titles;
        for (auto level : c.items) {
            // at() throws for a missing level, so an item without a title fails the test. The
            // allowed titles are keyed by level and not by position: for the items {4}, the single
            // entry must answer to 4.
            titles.push_back(VNTMessageOptionsController::accessRestrictionsTitles().at(level));
            EXPECT_EQ(controller->accessRestrictionsAllowedTitles().at(level), titles.back());
        }
        EXPECT_EQ(controller->authDropDownTitles(), titles);
        // Together with the lookups above, equal sizes show that no level outside the items has an
        // allowed title.
        EXPECT_EQ(controller->accessRestrictionsAllowedTitles().size(), c.items.size());
        EXPECT_EQ(panel.popUp->itemTitles(), titles);
        EXPECT_EQ(panel.dropDown->selectedItemIndex(), c.selected);
        if (panel.authSwitch) {
            EXPECT_EQ(isOn(panel.authSwitch), c.switchOn);
            EXPECT_EQ(panel.authSwitch->isEnabled(), c.switchEnabled);
        }
        // Without a switch this must be false whatever the level, even in the row where level 3 is
        // chosen from the drop-down.
        EXPECT_EQ(controller->requireAuthentication(), panel.authSwitch && c.switchOn);
        EXPECT_EQ(panel.popUp->isEnabled(), c.popUpEnabled);
        EXPECT_EQ(panel.authError->isHidden(), !c.errorShown);
        EXPECT_EQ(controller->fileDownloadAuthorization(), c.chosen);
        EXPECT_EQ(panel.valueLabel->stringValue(), VNTMessageOptionsController::accessRestrictionsTitles().at(c.chosen));

        // The level reaches the settings only when the account may change it.
        auto options = VNTMessageOptions::messageOptionsWithController(controller);
        EXPECT_EQ(options->fileDownloadAuthorization(), c.chosen);
        const auto settings = messageSettings(c.clientInfo, *options);
        const bool mayChange = VantoraCommon::messageCanChangeAuthorization(c.clientInfo);
        // A mismatch ends the whole test, remaining rows included, and so keeps a level from being
        // read out of settings that hold none.
        ASSERT_EQ(VantoraCommon::messageHasAuthorization(settings), mayChange);
        if (mayChange) {
            EXPECT_EQ(VantoraCommon::messageAuthorization(settings), c.chosen);
        }
        // No error means the request may be sent. It counts as code 0, so one comparison serves
        // both accepted and refused levels.
        auto error = permissionError(c.clientInfo, settings);
        EXPECT_EQ(error ? error->code() : 0, c.refusal);
    }
}

// The options are made once, before the user acts, and the same object must report each later
// choice. It therefore has to ask the controller when the settings are built and cannot keep a
// copy of the level.
TEST_F(MessageOptionsTest, TheUsersChoiceOfLevelReachesTheSettings) {
    const json info = rights(true, kAllLevels);
    MessageOptionsPanel panel;
    announceClientInfo(info);
    auto options = VNTMessageOptions::messageOptionsWithController(panel.controller);

    struct Step {
        const char* name;
        std::function<void()> act;
        std::uint64_t chosen;
        std::string label;
    };
    // Each step starts where the one before ended. Position 3 of {1, 2, 3, 4} is level 4; turning
    // the switch off gives 0 without losing that choice, so turning it on gives 4 again and not
    // the account's default of 3.
    const Step steps[] = {
        {"choosing the fourth item", [&] { panel.chooseItem(3); }, 4, kDomains},
        {"turning authentication off lets anyone download", [&] { panel.flipAuthSwitch(); }, 0, kAnyone},
        {"turning it on again brings the chosen level back", [&] { panel.flipAuthSwitch(); }, 4, kDomains},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        step.act();
        EXPECT_EQ(panel.controller->fileDownloadAuthorization(), step.chosen);
        EXPECT_EQ(panel.valueLabel->stringValue(), step.label);
        const auto settings = messageSettings(info, *options);
        EXPECT_EQ(VantoraCommon::messageAuthorization(settings), step.chosen);
        EXPECT_EQ(permissionError(info, settings), nullptr);
    }
}

TEST_F(MessageOptionsTest, ALaterClientInfoKeepsTheUsersLevelWhileTheAccountAllowsIt) {
    MessageOptionsPanel panel;
    announceClientInfo(rights(true, kAllLevels));
    auto options = VNTMessageOptions::messageOptionsWithController(panel.controller);
    // Offers {1, 3} beside the switch and names no default, so a level 4 chosen earlier has to
    // give way to 3.
    const json noLevel4 = {{"message_can_use_anyone", true},
                           {"message_can_use_anyone_with_auth", true},
                           {"message_can_use_specified_recipients", true}};
    struct Step {
        const char* name;
        std::function<void()> choose;  // what the user does before the client info comes
        json clientInfo;
        std::uint64_t chosen;
        bool switchOn;
    };
    // One panel goes through all the steps, so their order is part of the test. The level 4 chosen
    // in the second step outlasts a default of 1 and a spell with authentication off, and is
    // dropped when noLevel4 arrives.
    const Step steps[] = {
        {"before the user chooses, each client info brings its default", [] {},
         rights(true, kAllLevels, {{"message_default_authorization", 2}}), 2, true},
        {"a stricter level than the default stays", [&] { panel.chooseItem(3); },
         rights(true, kAllLevels, {{"message_default_authorization", 1}}), 4, true},
        {"authentication off stays off while anyone may download", [&] { panel.flipAuthSwitch(); },
         rights(true, kAllLevels), 0, false},
        {"and turning it on brings the level chosen before back", [&] { panel.flipAuthSwitch(); },
         rights(true, kAllLevels), 4, true},
        {"a level the account no longer allows goes back to the default", [] {}, rights(true, noLevel4), 3, true},
        {"so does authentication off once anyone may no longer download",
         [&] {
             // Choosing level 1 first tells two outcomes apart: once level 0 is withdrawn the
             // panel must show the default of 3, not the 1 that merely turning the switch on again
             // would bring back.
             panel.chooseItem(0);
             panel.flipAuthSwitch();
         },
         rights(true, kNoAnyone), 3, true},
        {"an account that may no longer change the level gets its default", [&] { panel.chooseItem(0); },
         rights(false, kNoAnyone, {{"message_default_authorization", 4}}), 4, true},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        // The user acts under the rights of the step before, and the new rights come afterwards.
        // In the last step position 0 of {1, 3, 4} picks level 1, then the announcement replaces
        // it with the default of 4.
        step.choose();
        announceClientInfo(step.clientInfo);
        EXPECT_EQ(panel.controller->fileDownloadAuthorization(), step.chosen);
        EXPECT_EQ(isOn(panel.authSwitch), step.switchOn);
        EXPECT_EQ(panel.valueLabel->stringValue(),
                  VNTMessageOptionsController::accessRestrictionsTitles().at(step.chosen));
        const auto settings = messageSettings(step.clientInfo, *options);
        // In the last step the account may not change the level, so its settings carry none and
        // only the controller, the switch and the label are checked.
        if (VantoraCommon::messageCanChangeAuthorization(step.clientInfo)) {
            EXPECT_EQ(VantoraCommon::messageAuthorization(settings), step.chosen);
            EXPECT_EQ(permissionError(step.clientInfo, settings), nullptr);
        }
    }
    // State after the last step: both controls are locked because the account may not change the
    // level, although its rights still list three of them.
    EXPECT_FALSE(panel.authSwitch->isEnabled());
    EXPECT_FALSE(panel.popUp->isEnabled());
}

TEST_F(MessageOptionsTest, EmbeddingThePanelMakesItAnsweredByTheMessageOptions) {
    MessageOptionsPanel panel;
    // The link must hold both ways: each controller has to return the other one.
    EXPECT_EQ(panel.controller->compose(), panel.options.controller);
    EXPECT_EQ(panel.options.controller->composer(), panel.controller);
    EXPECT_TRUE(panel.options.controller->isViewLoaded());
    // Pairs each error button with the code of the error it must already hold, although no client
    // info was announced and no check has failed yet.
    const std::pair<kit::Ref<VNTErrorButton>, long> presented[] = {
        {panel.authError, 1205},          {panel.options.expirationError, 1201}, {panel.options.limitError, 1202},
        {panel.options.privateError, 1203}, {panel.options.bccMyselfError, 1204},
    };
    for (const auto& [button, code] : presented) {
        // Guards the dereference that follows; the streamed code tells which button had no error.
        ASSERT_TRUE(button->presentingError()) << code;
        EXPECT_EQ(button->presentingError()->code(), code);
    }

    // The answers come from the client info with the message defaults.
    const auto& answers = *panel.controller;
    // With no keys at all the answers are the fallbacks: 30 days by default, 180 at most, not
    // private, a copy to the sender, and no right to change the expiration.
    const json empty = json::object();
    EXPECT_EQ(answers.defaultExpiration(empty), 30);
    EXPECT_EQ(answers.maximumExpiration(empty), 180);
    EXPECT_FALSE(answers.defaultPrivateMessage(empty));
    EXPECT_TRUE(answers.defaultBccMyself(empty));
    EXPECT_FALSE(answers.canChangeExpiration(empty));
    EXPECT_TRUE(answers.canChangeExpiresAfter({{"can_change_expires_after", true}}));
}

TEST_F(MessageOptionsTest, OptionsOpenedAgainKeepTheLastChoice) {
    const json info = rights(true, kAllLevels);
    MessageOptionsPanel previous;
    announceClientInfo(info);
    previous.chooseItem(3);

    struct Case {
        const char* name;
        json clientInfo;
        bool switchOff;
        std::uint64_t chosen;
    };
    // What is carried over is the position and the switch, not the level. The previous position 3
    // meant level 4, and kNoAnyone still offers level 4 at position 2 of {1, 3, 4}, yet the last
    // row expects 1: position 3 is past the end and reads as the first. The previous switch is off
    // in that row, but the new one stays on because the account has no right to level 0.
    const Case cases[] = {
        {"the same level", info, false, 4},
        {"authentication off", info, true, 0},
        {"a position beyond the new items reads as the first", rights(true, {{"message_can_use_anyone", true},
                                                                             {"message_can_use_anyone_with_auth", true}}),
         false, 1},
        {"a switch the user may not turn keeps its state", rights(true, kNoAnyone), true, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // All rows read the same previous panel, so its switch must also be turned on again after
        // the row that turned it off.
        if (c.switchOff != !isOn(previous.authSwitch)) {
            previous.authSwitch->setState(c.switchOff ? kit::kControlStateValueOff : kit::kControlStateValueOn);
        }
        MessageOptionsPanel next;
        // The new panel needs its items before a position can be restored into them. The info goes
        // straight to this controller and is not announced, which leaves the previous panel's
        // items and position as they were.
        next.controller->apiClientInfoChanged(c.clientInfo);
        next.controller->restoreMessageOptions(previous.controller);
        EXPECT_EQ(next.controller->fileDownloadAuthorization(), c.chosen);
        EXPECT_EQ(next.valueLabel->stringValue(), VNTMessageOptionsController::accessRestrictionsTitles().at(c.chosen));
        // With authentication off the level is 0 whatever the drop-down shows, so the drop-down
        // must be locked.
        EXPECT_EQ(next.popUp->isEnabled(), isOn(next.authSwitch));
    }
}

TEST_F(MessageOptionsTest, ASentMessageShowsTheLevelItWasSentWithWhateverTheAccountMayChooseNow) {
    const std::string local = "Only Specified Recipients and Local Users can download";
    struct Case {
        const char* name;
        std::uint64_t level;
        json levels;
        bool switchOn;
        std::string title;
    };
    // In the third row level 2 is not among the items {1, 3, 4}, and the drop-down must still show
    // its title as selected. The fourth row uses a level other than the default of 3, so a panel
    // that fell back to the default would fail.
    for (const auto& c : {Case{"a level the account offers", 3, kAllLevels, true, kSpecified},
                          Case{"anyone may download", 0, kAllLevels, false, kAnyone},
                          Case{"a level the account does not offer", 2, kNoAnyone, true, local},
                          Case{"a level the account offers, not its default", 2, kAllLevels, true, local}}) {
        SCOPED_TRACE(c.name);
        MessageOptionsPanel panel;
        announceClientInfo(rights(true, c.levels));
        // Locks the controls before any message is known, and showMessage() must leave them
        // locked.
        panel.controller->prepareForShowingMessage();
        EXPECT_FALSE(panel.authSwitch->isEnabled());
        EXPECT_FALSE(panel.popUp->isEnabled());
        panel.controller->showMessage(VNTMessage::messageWithDictionary({{"authorization", c.level}}));
        // The account's rights come again while the message shows: they change nothing in it.
        for (int announcement = 0; announcement < 2; ++announcement) {
            EXPECT_EQ(isOn(panel.authSwitch), c.switchOn);
            EXPECT_EQ(panel.valueLabel->stringValue(), c.title);
            EXPECT_EQ(panel.controller->fileDownloadAuthorization(), c.level);
            // Level 0 is no item beside a switch, so the selected title can only be compared while
            // authentication is on.
            if (c.switchOn) {
                EXPECT_EQ(panel.popUp->titleOfSelectedItem(), c.title);
            }
            EXPECT_FALSE(panel.authSwitch->isEnabled());
            EXPECT_FALSE(panel.popUp->isEnabled());
            announceClientInfo(rights(true, kAllLevels));
        }
    }
}

// The options before the panels were opened, and the account's limits, come from the client
// info the API has loaded.
class MessageDefaultOptionsTest : public ApiServerTest {
protected:
    void SetUp() override {
        ApiServerTest::SetUp();
        startServer();
    }
    // Brings client info into the shared API through a new sign-in. The server must have its
    // answer before the operation that asks for it is queued, and the main run loop is drained
    // before the loaded flag is read. A failed ASSERT returns from this helper alone, so the
    // calling test would go on.
    void load(const json& clientInfo) {
        server().setClientInfo(kEmail, clientInfo);
        VNTApi::shared()->logOut();
        signIn();
        apiQueue()->enqueueClientInfoIfNeeded();
        apiQueue()->runLoopUntilFinished();
        drainMainRunLoop();
        ASSERT_TRUE(VNTApi::shared()->clientInfoLoaded());
    }
};

TEST_F(MessageDefaultOptionsTest, BeforeThePanelsOpenTheMessageCarriesTheAccountsDefaults) {
    struct Case {
        const char* name;
        json clientInfo;
        long days;
        bool isPrivate, copy;
        std::uint64_t level;
    };
    // In the last row the default of 90 days exceeds the maximum of 20, so the date must lie 20
    // days ahead.
    const Case cases[] = {
        {"defaults of a server that sends none", {{"can_use_messages", true}}, 30, false, true, 3},
        {"the server's defaults",
         {{"can_use_messages", true},
          {"message_default_expiration", 5},
          {"message_default_private_message", true},
          {"message_default_bcc_myself", false},
          {"message_default_authorization", 1}},
         5, true, false, 1},
        {"a default beyond the maximum gives the latest day allowed",
         {{"can_use_messages", true}, {"message_default_expiration", 90}, {"message_max_expiration", 20}}, 20, false,
         true, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        load(c.clientInfo);
        auto options = kit::make<VNTMessageDefaultOptions>();
        // Clock readings on both sides of the call enclose the moment from which the options count
        // their days, so the expected date can be checked as a range.
        const Date before = std::chrono::system_clock::now();
        const auto date = options->expirationDate();
        const Date after = std::chrono::system_clock::now();
        ASSERT_TRUE(date);
        expectDaysFromNow(*date, c.days, before, after);
        EXPECT_FALSE(options->expiresAfterEnabled());
        EXPECT_EQ(options->privateMessage(), c.isPrivate);
        EXPECT_EQ(options->bccMyself(), c.copy);
        EXPECT_EQ(options->fileDownloadAuthorization(), c.level);
        const auto settings = messageSettings(c.clientInfo, *options);
        EXPECT_FALSE(VantoraCommon::messageHasExpiresAfter(settings));
    }
}

TEST_F(MessageDefaultOptionsTest, TheAccountsLimitsAndTheLevelOfOptionsWhoseControllerIsGone) {
    load({{"message_can_change_authorization", true},
          {"message_can_use_anyone", true},
          {"message_can_use_specified_recipients_and_domains", true},
          {"message_default_authorization", 4},
          {"message_max_size", 250},
          {"blocked_extensions", "exe,bat"}});
    // Nothing is announced here: a panel opened after load() takes its rights from the API. Level
    // 0 is allowed but belongs to the switch, which leaves 4 as the only item.
    MessageOptionsPanel panel;
    EXPECT_EQ(panel.controller->authDropDownItems(), Levels{4});
    EXPECT_EQ(panel.controller->maxFileSizeInMb(), "250 MB");
    EXPECT_EQ(panel.controller->blockedExtensions(), "exe,bat");

    // Options whose controller is gone read the account's default level, never "anyone".
    auto options = [] {
        // The panel is local to the lambda and is destroyed on return, while the options live on.
        // The flip takes it from the default of 4 to level 0, which the options still read from
        // the living controller.
        MessageOptionsPanel gone;
        gone.flipAuthSwitch();
        auto live = VNTMessageOptions::messageOptionsWithController(gone.controller);
        EXPECT_EQ(live->fileDownloadAuthorization(), 0u);
        return live;
    }();
    // The options must not keep their controller alive, nor the last answer they got from it: the
    // level is now 4, not the 0 read inside the lambda.
    EXPECT_FALSE(options->message());
    EXPECT_EQ(options->fileDownloadAuthorization(), 4u);
}

}  // namespace
