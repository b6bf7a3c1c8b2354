/*
 * Checks what the options controller shows and what it lets the user change. Client info comes in
 * from one side and decides which controls are enabled and how far the date picker reaches; a link
 * comes in from the other and fills the controls. The remaining tests go the opposite way, from a
 * picked date to the button title and from the shown link to the pasteboard. The view has to be
 * loaded before client info is applied, which setFileLink() does by itself and the other tests do
 * by hand.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "../../../Framework/RemoteList/FakeListServer.h"
#include "../ApiTestSupport.h"
#include "FileLinkOptionsView.h"
#include "appkit/Pasteboard.h"
#include "Common/API/FileLink/VNTFileLinkOptionsViewController.h"
#include "Common/API/NSDate+VNTFileLinksView.h"
#include "Utilities/NSDate+VantoraUtils.h"
#include "Utilities/NSError+VantoraUtils.h"

namespace {

using testserver::Endpoint;
using Clock = std::chrono::system_clock;
using Strings = std::vector<std::string>;

class FileLinkOptionsViewTest : public ApiTest {};

TEST_F(FileLinkOptionsViewTest, EachControlIsEnabledOnlyAsFarAsTheClientInfoAllows) {
    struct Case {
        nlohmann::json clientInfo;
        bool expiry, confirmation, authentication;  // may be changed
    };
    // A missing key means the setting may be changed, as the empty object shows. The text "0"
    // locks a setting just as false does.
    const Case cases[] = {
        {nlohmann::json::object(), true, true, true},
        {{{"filelink_can_change_expiration", false}}, false, true, true},
        {{{"filelink_can_change_download_confirmation", false}}, true, false, true},
        {{{"filelink_can_change_require_authentication", "0"}}, true, true, false},
        {{{"filelink_can_change_expiration", false},
          {"filelink_can_change_download_confirmation", false},
          {"filelink_can_change_require_authentication", false}},
         false,
         false,
         false},
    };
    // The view is shared by all cases, so a control must also be unlocked again: the second case
    // locks the expiry and the third expects it to be open.
    OptionsView view;
    view.controller->loadViewIfNeeded();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.clientInfo.dump());
        view.controller->updateViewsWithClientInfo(c.clientInfo, false);
        EXPECT_EQ(view.pickerButton->isEnabled(), c.expiry);
        EXPECT_EQ(view.confirmationSwitch->isEnabled(), c.confirmation);
        EXPECT_EQ(view.authenticationSwitch->isEnabled(), c.authentication);
        // A locked setting shows its error button beside it.
        EXPECT_EQ(view.expiryError->isHidden(), c.expiry);
        EXPECT_EQ(view.confirmationError->isHidden(), c.confirmation);
        EXPECT_EQ(view.authenticationError->isHidden(), c.authentication);
    }
    // Each error button tells why its setting is locked.
    const std::pair<kit::Ref<VNTErrorButton>, long> errors[] = {
        {view.expiryError, 1101}, {view.confirmationError, 1103}, {view.authenticationError, 1102}};
    // Read after the last case, which locks all three settings. The codes do not follow the order
    // of the controls: 1103 belongs to the confirmation and 1102 to the authentication.
    for (const auto& [button, code] : errors) {
        ASSERT_TRUE(button->presentingError());
        EXPECT_EQ(button->presentingError()->domain(), VNTErrorDomain);
        EXPECT_EQ(button->presentingError()->code(), code);
    }
}

TEST_F(FileLinkOptionsViewTest, ThePickerBoundsAreSetFirstAndAgainOnlyWhileTheExpiryIsLocked) {
    OptionsView view;
    view.controller->loadViewIfNeeded();
    // The controller reads the clock itself, so no exact date can be expected. Times taken just
    // before and just after the call enclose its reading, and each bound must lie between the two
    // times moved by the same number of days.
    const auto before = Clock::now();
    view.controller->apiClientInfoChanged(nlohmann::json::object());  // the first: setup
    const auto after = Clock::now();
    // The checks below dereference both dates, so the test has to stop here if either is missing.
    ASSERT_TRUE(view.datePicker()->minDate() && view.datePicker()->maxDate());
    EXPECT_GE(*view.datePicker()->minDate(), VantoraUtils::dateByAddingNumberOfDays(before, 1));
    EXPECT_LE(*view.datePicker()->minDate(), VantoraUtils::dateByAddingNumberOfDays(after, 1));
    // 180 days without a maximum from the server.
    EXPECT_GE(*view.datePicker()->maxDate(), VantoraUtils::dateByAddingNumberOfDays(before, 180));
    EXPECT_LE(*view.datePicker()->maxDate(), VantoraUtils::dateByAddingNumberOfDays(after, 180));

    // Later client info that allows expiry changes leaves the bounds alone.
    const auto firstMax = *view.datePicker()->maxDate();
    // A limit of 30 days would pull the last day far forward from 180, so an unchanged date shows
    // that the limit was not applied.
    view.controller->apiClientInfoChanged({{"filelink_max_expiration", 30}});
    EXPECT_EQ(view.datePicker()->maxDate(), firstMax);
    // While the expiry is locked, every client info sets them again.
    view.controller->apiClientInfoChanged({{"filelink_max_expiration", 30}, {"filelink_can_change_expiration", false}});
    ASSERT_TRUE(view.datePicker()->maxDate());
    EXPECT_LE(*view.datePicker()->maxDate(), VantoraUtils::dateByAddingNumberOfDays(Clock::now(), 30));
    // The earlier "after" serves as the lower end, because this call came later than it; the upper
    // end above reads the clock anew.
    EXPECT_GE(*view.datePicker()->maxDate(), VantoraUtils::dateByAddingNumberOfDays(after, 30));
}

TEST_F(FileLinkOptionsViewTest, AServerLinkFillsEveryControlAndAPlaceholderOnlyTheName) {
    OptionsView view;
    const auto expiry = VantoraUtils::dateByAddingNumberOfDays(Clock::now(), 10);
    // The link carries its expiry as a day in text form, so the checks below compare with
    // link->expireDate() and not with the exact time in expiry.
    const auto link = serverLink(VNTFileLinksView::stringWithApiDate(expiry), true, false);
    view.controller->setFileLink(link);
    EXPECT_TRUE(view.controller->isViewLoaded());
    EXPECT_EQ(view.nameLabel->stringValue(), "Report.pdf");
    EXPECT_EQ(view.pickerButton->title(), VantoraUtils::mediumDateString(*link->expireDate()));
    EXPECT_EQ(view.controller->expireDate(), link->expireDate());
    EXPECT_TRUE(view.controller->sendDownloadConfirmation());
    EXPECT_FALSE(view.controller->requireAuthentication());
    ASSERT_TRUE(view.urlButton->url());
    EXPECT_EQ(view.urlButton->urlString(), "https://files.example.com/l/lnk-1");
    EXPECT_EQ(view.urlButton->title(), "https://files.example.com/l/lnk-1");

    const auto file = kit::URL::fileURLWithPath("/tmp/Draft.txt");
    auto placeholder = kit::make<VNTFileLink>();
    placeholder->setName("Draft.txt");
    placeholder->setUrl(file);
    // The opposite of the server link's flag, so the switch would move if the placeholder's
    // settings were taken over.
    placeholder->setRequireAuthentication(true);
    view.controller->setFileLink(placeholder);
    EXPECT_EQ(view.nameLabel->stringValue(), "Draft.txt");
    // Everything but the name still belongs to the link set before, and the local file's path does
    // not reach the URL button.
    EXPECT_EQ(view.pickerButton->title(), VantoraUtils::mediumDateString(*link->expireDate()));
    EXPECT_TRUE(view.controller->sendDownloadConfirmation());
    EXPECT_FALSE(view.controller->requireAuthentication());
    EXPECT_EQ(view.urlButton->urlString(), "https://files.example.com/l/lnk-1");
}

TEST_F(FileLinkOptionsViewTest, PickingADateShowsItOnTheButton) {
    OptionsView view;
    view.controller->setFileLink(serverLink("2030-02-04", false, false));
    const auto picked = *VNTFileLinksView::dateWithApiDateString("2030-02-09");
    view.datePicker()->setDateValue(picked);
    // The test makes the picker's call itself. The call passes no date, so the controller has to
    // read it from the picker.
    view.controller->datePickerDidPickDate(view.picker);
    EXPECT_EQ(view.pickerButton->title(), VantoraUtils::mediumDateString(picked));
    EXPECT_EQ(view.controller->expireDate(), picked);
}

TEST_F(FileLinkOptionsViewTest, CopyingPutsTheShownLinkOnThePasteboard) {
    OptionsView view;
    view.controller->setFileLink(serverLink("2030-02-04", false, false));
    auto pasteboard = kit::Pasteboard::generalPasteboard();
    // The general pasteboard is shared by the whole process; without clearing it, text from an
    // earlier test could end the wait below at once.
    pasteboard->clearContents();
    EXPECT_TRUE(view.controller->performAction("copyLinkToClipboard:", nullptr));
    // The text need not be there when the action returns, so the test keeps the loop running until
    // it appears.
    ASSERT_TRUE(
        vnt::testing::pumpUntil([&] { return pasteboard->stringForType(kit::kPasteboardTypeString).has_value(); }));
    EXPECT_EQ(pasteboard->stringForType(kit::kPasteboardTypeString), "https://files.example.com/l/lnk-1");
}

}  // namespace
