/*
 * Tests the desktop list of file links: dragging, opening a link's options, editing, notifications
 * and the showing of errors. Most tests send mouse and key events to a shown window and then look
 * at the options window, the visible links and the operation queue. That queue is suspended, so a
 * request for the server stays countable on it and is not carried out. The error test works
 * without the window and feeds failed operations straight to a controller.
 */
#include <gtest/gtest.h>

#include "Common/Target/Preferences/VNTPreferences.h"
#include "FileLinksDesktopTestSupport.h"
#include "Framework/VNTTargetOperation.h"
#include "Utilities/NSError+VantoraUtils.h"
#include "appkit/Event.h"
#include "services/UserNotificationCenter.h"

namespace {

using vnt::testing::drainMainRunLoop;
using vnt::testing::FileLinksDesktopTest;
using vnt::testing::serverFileLink;

// Adds event and lookup helpers to the shared fixture. The helpers that use the window or the rows
// need showList to have run first.
class FileLinksViewControllerOSXTest : public FileLinksDesktopTest {
protected:
    // Sends two presses at the same point, the first with a click count of 1 and the second with
    // 2, which makes it a double click.
    void doubleClick(kit::Point at) {
        window->sendEvent(kit::Event::mouseEvent(kit::EventType::LeftMouseDown, window, {at, 0, 1}));
        window->sendEvent(kit::Event::mouseEvent(kit::EventType::LeftMouseDown, window, {at, 0, 2}));
    }
    kit::Ref<VNTFileLinkOptionsWindowController> optionsWindow() {
        return controller->fileLinkOptionsWindowController();
    }
    bool optionsShown() {
        auto shown = optionsWindow();
        // Whether the window is loaded is asked first, since asking a window controller for its
        // window can load it, and the question would then change the answer.
        return shown && shown->isWindowLoaded() && shown->window()->isVisible();
    }
    // Gives null when the item in the row is not a file link.
    kit::Ref<VNTFileLink> visibleLink(long row) const {
        return std::dynamic_pointer_cast<VNTFileLink>(list->remoteItemAtIndex(row));
    }
};

TEST_F(FileLinksViewControllerOSXTest, TheTableTakesDroppedFilesAndGivesLinksOnlyToOtherApplications) {
    // Asking for the view makes the controller load it, and the table comes with it.
    controller->view();
    auto table = controller->tableView();
    ASSERT_TRUE(table);
    EXPECT_EQ(table->registeredDraggedTypes(), (std::vector<std::string>{kit::kFilenamesPboardType}));
    EXPECT_EQ(table->draggingSourceOperationMaskForLocal(false), kit::kDragOperationCopy);
    EXPECT_EQ(table->draggingSourceOperationMaskForLocal(true), kit::kDragOperationNone);
    EXPECT_EQ(table->rowConfiguration(), controller->rowConfiguration());
}

// The options controller is fetched once and then has to show the second link as well, so the
// window and its content are both reused.
TEST_F(FileLinksViewControllerOSXTest, ADoubleClickOpensTheOptionsOfTheLinkInOneWindowForEveryLink) {
    showList();
    doubleClick(pointOfRow(1));
    ASSERT_TRUE(optionsShown());
    auto options = optionsWindow()->viewController();
    ASSERT_TRUE(options);
    EXPECT_EQ(options->fileLink(), visibleLink(1));
    EXPECT_EQ(options->remoteList(), list);
    EXPECT_EQ(options->parentTargetViewController(), controller);
    EXPECT_EQ(options->nameLabel()->stringValue(), visibleLink(1)->name());

    // The row menu's "Show Options" opens the same window with the other link.
    const auto first = optionsWindow();
    list->contextualMenuForRow(2)->performActionForItemAtIndex(1);
    EXPECT_EQ(optionsWindow(), first);
    EXPECT_EQ(options->fileLink(), visibleLink(2));
}

// Deleting a link removes it from the server for good: a key press on the list never does it.
TEST_F(FileLinksViewControllerOSXTest, TheDeleteKeysDeleteNoLink) {
    showList();
    // Taken as a baseline and not assumed to be zero, since showing the list may have queued work
    // of its own.
    const auto queued = queue->operations().size();
    const auto at = pointOfRow(1);
    // A click on the row comes first, so that the keys arrive at a list with a row to act on.
    window->sendEvent(kit::Event::mouseEvent(kit::EventType::LeftMouseDown, window, {at, 0, 1}));
    window->sendEvent(kit::Event::mouseEvent(kit::EventType::LeftMouseUp, window, {at, 0, 1}));
    for (const auto keyCode : {kit::kKeyCodeDelete, kit::kKeyCodeForwardDelete}) {
        window->sendEvent(kit::Event::keyEvent(kit::EventType::KeyDown, window,
                                               {.characters = "\x7f", .keyCode = keyCode}));
    }
    drainMainRunLoop();
    EXPECT_EQ(list->visibleItems()->size(), 3u);
    EXPECT_EQ(queue->operations().size(), queued) << "no removal for the server";
}

// The link is made from a local file and replaces the fixture's three before the list is shown,
// leaving row 0 as the only row. The second double click lands below it.
TEST_F(FileLinksViewControllerOSXTest, ALinkStillUploadingAndTheSpaceBelowTheRowsOpenNothing) {
    links = {VNTFileLink::fileObjectWithLocalURL(kit::URL::fileURLWithPath((home.root() / "local.txt").string()))};
    showList();
    doubleClick(pointOfRow(0));
    doubleClick(pointBelowRows());
    EXPECT_FALSE(optionsShown());
    // Calls the block directly, without a click, to show that the refusal does not rest on the
    // mouse handling alone.
    list->showOptions()(visibleLink(0));
    EXPECT_FALSE(optionsShown());
}

// Opens the same link three times and leaves by Cancel, Escape and Return. Leaving without
// submitting must keep the queue's count and the very same link object in the row; Return must
// change both.
TEST_F(FileLinksViewControllerOSXTest, ReturnSubmitsTheEditAndClosesTheWindowWhileCancelSendsNothing) {
    showList();
    const auto link = visibleLink(0);
    controller->showOptionsForFileLink(link);
    ASSERT_TRUE(optionsShown());
    auto options = optionsWindow()->viewController();
    EXPECT_EQ(options->submitButton()->bezelStyle(), kit::kBezelStyleRounded);

    // Cancel: the window closes and the link stays as it was.
    const auto queued = queue->operations().size();
    options->cancelButton()->performClick(nullptr);
    EXPECT_FALSE(optionsShown());
    EXPECT_EQ(queue->operations().size(), queued);
    EXPECT_EQ(visibleLink(0), link);

    // Escape answers Cancel.
    controller->showOptionsForFileLink(link);
    ASSERT_TRUE(optionsShown());
    // Makes a real change first, so that Escape has something to discard.
    options->sendDownloadConfirmationSwitch()->performClick(nullptr);
    auto escaped = optionsWindow()->window();
    escaped->sendEvent(kit::Event::keyEvent(kit::EventType::KeyDown, escaped, {"\x1b", "\x1b", kit::kKeyCodeEscape}));
    drainMainRunLoop();
    EXPECT_FALSE(optionsShown());
    EXPECT_EQ(queue->operations().size(), queued);
    EXPECT_EQ(visibleLink(0), link);

    controller->showOptionsForFileLink(link);
    ASSERT_TRUE(optionsShown());
    options->sendDownloadConfirmationSwitch()->performClick(nullptr);
    auto shown = optionsWindow()->window();
    shown->sendEvent(kit::Event::keyEvent(kit::EventType::KeyDown, shown, {"\r", "\r", kit::kKeyCodeReturn}));
    drainMainRunLoop();
    EXPECT_FALSE(optionsShown());
    // The list shows the edited copy while its update waits on the queue.
    EXPECT_EQ(queue->operations().size(), queued + 1);
    auto edited = visibleLink(0);
    ASSERT_TRUE(edited);
    // The row holds another object with the same id: the edit went into a copy, and the original
    // keeps its old confirmation setting for the comparison below.
    EXPECT_NE(edited, link);
    EXPECT_EQ(edited->fileLinkId(), link->fileLinkId());
    EXPECT_NE(edited->sendDownloadConfirmation(), link->sendDownloadConfirmation());
}

// The off case runs first because a notification delivered in the on case would stay in the center
// and be counted in the next pass.
TEST_F(FileLinksViewControllerOSXTest, NotificationsAreShownOnlyWhenTheUserTurnedThemOn) {
    auto center = kit::UserNotificationCenter::defaultUserNotificationCenter();
    center->removeAllDeliveredNotifications();
    for (bool on : {false, true}) {
        VNTPreferences::shared()->setShowNotifications(on);
        controller->showNotification("Uploaded", "a.pdf");
        EXPECT_EQ(center->deliveredNotifications().size(), on ? 1u : 0u) << on;
    }
    // The center and the preferences are shared beyond this test, so both are put back to empty
    // and off.
    center->removeAllDeliveredNotifications();
    VNTPreferences::shared()->setShowNotifications(false);
}

// Counts what reaches the error view.
class CountingFileLinksController : public VNTFileLinksViewControllerOSX {
public:
    // Counts the call and then hands it on, so the error view still behaves as it does without the
    // counter.
    bool showErrorInErrorView(const kit::Ref<kit::Error>& error) override {
        ++shown;
        return VNTFileLinksViewControllerOSX::showErrorInErrorView(error);
    }
    int shown = 0;
};

TEST(FileLinksViewControllerOSXErrors, AnErrorAlreadyShownIsNotShownAgainUnlessItIsAnAuthenticationError) {
    auto counting = kit::make<CountingFileLinksController>();
    auto errorView = kit::make<VNTErrorView>();
    counting->setErrorView(errorView);
    counting->setRemoteList(kit::make<VNTRemoteFileLinksOSX>());
    // An operation that has not run and carries just its error is enough for
    // presentOperationError.
    auto failed = [](const kit::Ref<kit::Error>& error) {
        auto operation = kit::make<VNTTargetOperation>();
        operation->setError(error);
        return operation;
    };
    const auto offline = VantoraUtils::defaultDomainErrorWithCode(101, "The list could not be loaded", "Offline");
    // The 401 sits inside an outer error with the same text as the offline one, so it has to be
    // found through the wrapping.
    const auto signedOut = VantoraUtils::errorWithWhat(
        "The list could not be loaded", VantoraUtils::errorWithDomain(VNTHttpErrorDomain, 401, "Unauthorized", ""));
    const struct {
        kit::Ref<kit::Error> showing;
        kit::Ref<kit::Error> failing;
        // A running total over the steps and not a count for one step: 1, 1, 2, 3 means that only
        // the second step shows nothing.
        int shownAfter;
    } steps[] = {
        {nullptr, offline, 1},  // nothing shown yet
        {offline, offline, 1},  // the same error again: left as it is
        {offline, VantoraUtils::defaultDomainErrorWithCode(101, "The list could not be loaded", "Offline"), 2},
        {signedOut, signedOut, 3},  // an authentication error is shown again
    };
    for (const auto& step : steps) {
        // Sets what the error view is showing by hand, so a step does not depend on what the one
        // before it left there.
        errorView->setPresentingError(step.showing);
        // The result is true in the second step too, where nothing new is shown.
        EXPECT_TRUE(counting->presentOperationError(failed(step.failing)));
        EXPECT_EQ(counting->shown, step.shownAfter);
    }
}

}  // namespace
