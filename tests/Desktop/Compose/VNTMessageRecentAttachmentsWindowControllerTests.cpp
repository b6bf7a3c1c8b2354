/*
 * Tests the recent-uploads sheet as its storyboard makes it, from the wiring of its list to the
 * ways of leaving it. The fixture shows it on a plain window and counts two callbacks: one that
 * closes the sheet and one that applies the selection. Cancel, Escape and Done all close at once,
 * but Done applies the selection later, from the main loop. The tests therefore drain the loop
 * before they judge whether the selection was applied.
 */
#include <gtest/gtest.h>

#include "../../Utilities/ui/InterfaceTestSupport.h"
#include "ComposeTestSupport.h"
#include "Desktop/Compose/VNTMessageRecentAttachmentsWindowController.h"
#include "Desktop/Compose/VNTMessageRecentsViewCancelSegue.h"
#include "Desktop/Compose/VNTMessageRecentsViewDoneSegue.h"
#include "appkit/Button.h"
#include "appkit/Event.h"
#include "appkit/SearchField.h"
#include "appkit/Storyboard.h"
#include "appkit/Window.h"

using Strings = std::vector<std::string>;

namespace {

// The first view of the class under the view, depth first; none when there is none.
template <class T>
kit::Ref<T> findView(const kit::Ref<kit::View>& view, const std::string& title = "") {
    if (auto found = std::dynamic_pointer_cast<T>(view)) {
        // A title narrows the search to buttons: a view of another class is passed over as soon as
        // a title is given, even if its class matches T.
        auto button = std::dynamic_pointer_cast<kit::Button>(view);
        if (title.empty() || (button && button->title() == title)) {
            return found;
        }
    }
    // A view that does not match is still searched, so a button with another title does not end
    // the search.
    for (const auto& subview : view->subviews()) {
        if (auto found = findView<T>(subview, title)) {
            return found;
        }
    }
    return nullptr;
}

// The recent-uploads window from the storyboard "MessageRecents", shown as a sheet on a
// compose window whose closeWindow ends it, as the compose window sets it up.
class RecentUploadsSheetTest : public vnt::testing::ManualClockTest {
protected:
    // A fatal assertion that fails here keeps the test body from running, so the tests can use the
    // sheet and the picker without checking them again. Both callbacks are set before the sheet is
    // shown.
    void SetUp() override {
        ManualClockTest::SetUp();
        auto board = kit::Storyboard::storyboardWithName(VNTMessageRecentAttachmentsWindowController::kStoryboardName,
                                                         vnt::testing::targetBundleOSX());
        ASSERT_TRUE(board);
        sheet = std::dynamic_pointer_cast<VNTMessageRecentAttachmentsWindowController>(board->instantiateInitialController());
        ASSERT_TRUE(sheet);
        composeWindow->makeKeyAndOrderFront();
        // Counts the call and really ends the sheet, so tests can check the number of closings as
        // well as the window's state.
        sheet->setCloseWindow([this] {
            ++closed;
            composeWindow->endSheet(sheet->window());
        });
        picker = sheet->viewController();
        ASSERT_TRUE(picker);
        picker->setDidSelect([this] { ++selected; });
        composeWindow->beginSheet(sheet->window());
    }
    // Searches the picker's view at each call and gives null when no button has the title.
    kit::Ref<kit::Button> button(const std::string& title) { return findView<kit::Button>(picker->view(), title); }

    kit::Ref<kit::Window> composeWindow = kit::make<kit::Window>();
    kit::Ref<VNTMessageRecentAttachmentsWindowController> sheet;
    kit::Ref<VNTRecentAttachmentsController> picker;
    int closed = 0;
    int selected = 0;
};

TEST_F(RecentUploadsSheetTest, TheStoryboardMakesThePickerWithItsListTableAndSearchField) {
    auto list = picker->remoteList();
    ASSERT_TRUE(list);
    auto table = findView<VNTTableView>(picker->view());
    ASSERT_TRUE(table);
    EXPECT_EQ(list->tableView(), table);
    ASSERT_TRUE(list->filterByName());
    // Compares the pointers to the two sets and not their contents: both sides have to share one
    // set, or an upload's tick would not reach the rows.
    EXPECT_EQ(list->uploadOperation()->selectedIDs(), list->selectedAttachmentsIDs())
        << "uploads into the picker tick their rows";

    // Rows as tall as their cells, so that the file's name in a cell's upper half shows.
    EXPECT_EQ(table->rowHeight(), 40);
    auto search = findView<kit::SearchField>(picker->view());
    ASSERT_TRUE(search);
    EXPECT_EQ(search->placeholderString(), "Search by file name");
    search->setStringValue("rep");
    // Sends the field's own action to its own target, which tests the storyboard's connection as
    // well as the filter.
    search->sendAction(search->action(), search->target());
    EXPECT_EQ(list->filterByName()->filterString(), std::optional<std::string>("rep"));
}

// The attachments are kept in the order given, while the ticks are a set of their ids.
TEST_F(RecentUploadsSheetTest, FillingThePickerTicksTheAttachmentsOfTheComposeWindow) {
    const VNTRecentAttachments::Attachments attached{vnt::testing::serverAttachment("1", "a.txt"),
                                                     vnt::testing::serverAttachment("2", "b.txt")};
    sheet->updateSelectedAttachments(attached);
    EXPECT_EQ(picker->remoteList()->attached(), attached);
    EXPECT_EQ(*picker->remoteList()->selectedAttachmentsIDs(), (std::set<std::string>{"1", "2"}));
}

TEST_F(RecentUploadsSheetTest, CancelClosesTheSheetWithoutApplyingTheSelection) {
    ASSERT_TRUE(button("Cancel"));
    button("Cancel")->performClick(nullptr);
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(composeWindow->attachedSheet());
    // Done puts its selection off to the main loop, so a count of 0 proves something for Cancel
    // only after this.
    vnt::testing::drainMainLoop();
    EXPECT_EQ(selected, 0);
}

// The sheet is titled after what it lists (a window manager shows sheets as windows), and
// Escape answers its Cancel.
TEST_F(RecentUploadsSheetTest, TheTitledSheetTakesEscapeAsCancel) {
    EXPECT_EQ(sheet->window()->title(), "Recent Uploads");
    auto shown = sheet->window();
    // The key goes to the sheet's own window and not to the compose window beneath it.
    shown->sendEvent(kit::Event::keyEvent(kit::EventType::KeyDown, shown, {"\x1b", "\x1b", kit::kKeyCodeEscape}));
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(composeWindow->attachedSheet());
    vnt::testing::drainMainLoop();
    EXPECT_EQ(selected, 0);
}

// The counts show the order: after the click closed is 1 and selected still 0, and selected
// becomes 1 once the loop has been drained.
TEST_F(RecentUploadsSheetTest, DoneClosesTheSheetAndAppliesTheSelectionAfterTheCurrentEvent) {
    ASSERT_TRUE(button("Done"));
    button("Done")->performClick(nullptr);
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(composeWindow->attachedSheet());
    EXPECT_EQ(selected, 0) << "not while the click is handled";
    vnt::testing::drainMainLoop();
    EXPECT_EQ(selected, 1);
}

TEST_F(RecentUploadsSheetTest, AnUnwindMadeWithoutASourceClosesThePickerItIsMadeFor) {
    // Made in code to the picker: the picker is its destination and it has no source.
    VNTStoryboardUnwindSegue::unwindSegueWithDestination<VNTMessageRecentsViewCancelSegue>(picker)->perform();
    EXPECT_EQ(closed, 1);
    // The sheet has already ended, yet the close block runs a second time. Of the two segues only
    // Done applies the selection, so selected ends at 1 while closed ends at 2.
    VNTStoryboardUnwindSegue::unwindSegueWithDestination<VNTMessageRecentsViewDoneSegue>(picker)->perform();
    EXPECT_EQ(closed, 2);
    vnt::testing::drainMainLoop();
    EXPECT_EQ(selected, 1);
}

// The segue has neither source nor destination when made and gets its picker through the outlet.
// That picker belongs to no window, so the sheet on the compose window has to stay.
TEST_F(RecentUploadsSheetTest, ASegueFromAPickerOutsideTheWindowOnlyAppliesTheSelection) {
    sheet->setCloseWindow(nullptr);
    auto done = kit::make<VNTMessageRecentsViewDoneSegue>("done", nullptr, nullptr);
    auto elsewhere = kit::make<VNTRecentAttachmentsController>();
    // Adding 10 tells the two pickers apart: the fixture's own picker adds 1, so a call to it
    // would give 1 or 11 in place of 10.
    elsewhere->setDidSelect([this] { selected += 10; });
    done->setSourceControllerOutlet(elsewhere);
    done->perform();
    vnt::testing::drainMainLoop();
    EXPECT_EQ(closed, 0);
    EXPECT_EQ(selected, 10);
    EXPECT_TRUE(composeWindow->attachedSheet());
}

}  // namespace
