/*
 * Drives the desktop client's windows through sending and reading a message, then compares what
 * they show with what the test server holds. Each test signs in, switches to a tab and takes its
 * list controller, on which the later checks rest. Results arrive some time after a click, so the
 * tests wait for a condition before they read the state it brings.
 */
#include <gtest/gtest.h>

#include <QTest>
#include <string>
#include <vector>

#include "Common/API/ComposeOptions/VNTMessageOptionsController.h"
#include "DesktopClientTest.h"
#include "appkit/Button.h"
#include "appkit/PopUpButton.h"
#include "services/Workspace.h"
#include "Utilities/ui/VNTDropDown.h"

namespace {

using namespace desktop_testing;
using MessagesOnScreenTest = DesktopClientTest;

// The list of the tab shown now, as a message list.
kit::Ref<VNTMessagesViewControllerOSX> shownMessages(const kit::Ref<VNTMainViewController>& main) {
    // Gives null when the active tab's controller is not a message list.
    return std::dynamic_pointer_cast<VNTMessagesViewControllerOSX>(main->tabsController()->activeController());
}

std::size_t shownCount(const kit::Ref<VNTMessagesViewControllerOSX>& messages) {
    // A missing controller and a list with no visible items to give both count as 0, so 0 alone
    // does not say that the list has loaded.
    const auto items = messages ? messages->remoteList()->visibleItems() : std::nullopt;
    return items ? items->size() : 0;
}

TEST_F(MessagesOnScreenTest, ASentMessageClosesItsWindowAndShowsInTheOpenSentListWithoutAReload) {
    signInThroughTheWindow();
    // A fatal assertion inside a helper returns only from that helper, so the test has to ask
    // before going on.
    ASSERT_FALSE(HasFatalFailure());
    showTab("Sent");
    auto sent = shownMessages(main());
    ASSERT_TRUE(sent);
    // Without this wait the 0 below could come from a list still loading, and an old row arriving
    // later could pass for the sent message.
    ASSERT_TRUE(waitFor([&] { return sent->remoteList()->itemsLoadedCompletely(); })) << "the sent list did not load";
    ASSERT_EQ(shownCount(sent), 0u);

    auto compose = openNewMessage();
    ASSERT_TRUE(compose);
    write(compose, "Quarterly numbers");
    ASSERT_FALSE(HasFatalFailure());
    click(compose->uploadAttachmentsButton());
    chooseInFileDialog(file("numbers.csv"));
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(waitFor([&] { return compose->sendButton()->isEnabled(); })) << "the attachment did not upload";
    // Taken before the send, while the compose view is still in its window; the check below asks
    // this window and not the view.
    auto window = compose->view()->window();
    click(compose->sendButton());
    ASSERT_TRUE(waitFor([&] { return server_->sentMessages(kEmail).size() == 1; })) << "no message was sent";

    EXPECT_TRUE(waitFor([&] { return !window->isVisible(); })) << "the compose window stays open after the send";
    EXPECT_TRUE(waitFor([&] { return shownCount(sent) == 1; })) << "the open sent list does not show the message";
    // The same controller object is still shown, so the row reached the list that was open and not
    // a newly built one.
    EXPECT_EQ(shownMessages(main()), sent);
}

TEST_F(MessagesOnScreenTest, AShownMessageKeepsItsLinesShowsItsDownloadScopeAndOpensItsFilesFromItsPage) {
    const auto stored = server_->addMessage({{"sender", kRecipient},
                                             {"recipients", {kEmail}},
                                             {"subject", "Figures"},
                                             {"message", "Hello Ann,\n\nthe figures:\n- March\n- April"},
                                             {"authorization", 2},
                                             {"attachments", {{{"id", "a1"}, {"filename", "numbers.csv"}, {"size", 12}}}}});
    std::vector<std::string> opened;
    kit::Workspace::sharedWorkspace()->setURLOpener([&](const kit::URL& url) {
        opened.push_back(url.absoluteString());
        return true;
    });
    signInThroughTheWindow();
    ASSERT_FALSE(HasFatalFailure());
    showTab("Inbox");
    auto inbox = shownMessages(main());
    ASSERT_TRUE(inbox);
    ASSERT_TRUE(waitFor([&] { return shownCount(inbox) == 1; })) << "the inbox does not show the message";
    auto cell = inbox->tableView()->viewAtColumn(0, 0, false);
    ASSERT_TRUE(cell);
    kit::Ref<kit::Button> show;
    for (const auto& subview : cell->subviews()) {
        if (auto button = std::dynamic_pointer_cast<kit::Button>(subview); button && button->title() == "Show") {
            show = button;
        }
    }
    ASSERT_TRUE(show);
    auto window = windowOpenedBy([&] { click(show); });
    ASSERT_TRUE(window);
    auto compose = std::dynamic_pointer_cast<VNTMessageComposeControllerOSX>(window->contentViewController());
    ASSERT_TRUE(compose);

    EXPECT_EQ(compose->messageTextView()->string(), "Hello Ann,\n\nthe figures:\n- March\n- April");
    auto options = compose->messageCompose() ? compose->messageCompose()->optionsController() : nullptr;
    ASSERT_TRUE(options);
    const std::string scope = "Only Specified Recipients and Local Users can download";
    // The stored authorization 2 has to come through twice: as the option's number and as the
    // selected title of its pop-up.
    EXPECT_EQ(options->fileDownloadAuthorization(), 2u);
    ASSERT_TRUE(options->authDropDown() && options->authDropDown()->popUpButton());
    EXPECT_EQ(options->authDropDown()->popUpButton()->titleOfSelectedItem(), scope);

    // The file's row opens the message's page on the server, where its files are downloaded.
    auto table = compose->attachments()->tableView();
    ASSERT_TRUE(waitFor([&] { return table->numberOfRows() == 1; }));
    auto file = table->viewAtColumn(0, 0, false);
    ASSERT_TRUE(file);
    QTest::mouseDClick(widgetOf(file), Qt::LeftButton, Qt::NoModifier, centreOf(file));
    pump();
    // Comparing the whole list also fails on a second opening or on another address, not only on a
    // missing one.
    EXPECT_EQ(opened, std::vector<std::string>{stored["url"].get<std::string>()});
    // The opener writes to a vector local to this test and the workspace is shared, so it is taken
    // out before the vector goes.
    kit::Workspace::sharedWorkspace()->setURLOpener(nullptr);
}

}  // namespace
