/*
 * Tests how the attachments list answers the Delete key and how tall the rows of the file tables
 * are. Key events are sent to the window and arrive at the table as its first responder, and the
 * list then removes the selected rows. The selection that follows waits on the manual clock, so a
 * test has to advance it, while the removal itself ends on the operation queue and is pumped for.
 */
#include <gtest/gtest.h>

#include "../../Utilities/ui/InterfaceTestSupport.h"
#include "ComposeTestSupport.h"
#include "Common/API/Attachment/VNTAttachmentRemoveOperation.h"
#include "Desktop/Compose/VNTAttachmentsListOSX.h"
#include "Desktop/Compose/VNTRemoteListCell+DesktopScene.h"
#include "Framework/RemoteList/VNTRemoteListCell.h"
#include "Framework/VNTTargetOperationQueue.h"
#include "appkit/Event.h"
#include "appkit/Window.h"

using Strings = std::vector<std::string>;

namespace {

// A compose window's attachments list of four files, its table first responder in a window.
class AttachmentsListDeleteKeyTest : public vnt::testing::ManualClockTest {
protected:
    // The table, queue and remove operation are in place before awakeFromNib, and the items come
    // after it. Making the table first responder comes last, once it is in the window; without
    // that the key events would not reach it.
    void SetUp() override {
        ManualClockTest::SetUp();
        list->setTableView(table);
        list->setOperationQueue(queue);
        list->setRemoveOperation(kit::make<VNTAttachmentRemoveOperation>());
        list->awakeFromNib();
        list->appendItems({vnt::testing::serverAttachment("1", "a.txt"), vnt::testing::serverAttachment("2", "b.txt"),
                           vnt::testing::serverAttachment("3", "c.txt"), vnt::testing::serverAttachment("4", "d.txt")});
        window->setContentView(table);
        window->makeKeyAndOrderFront();
        window->makeFirstResponder(table);
    }
    void pressDelete() {
        window->sendEvent(kit::Event::keyEvent(kit::EventType::KeyDown, window,
                                               {.characters = "\x7f", .keyCode = kit::kKeyCodeDelete}));
    }
    void select(std::initializer_list<std::size_t> rows) {
        kit::IndexSet selection;
        for (auto row : rows) selection.addIndex(row);
        // The false means that the rows replace the current selection and do not extend it.
        table->selectRowIndexes(selection, false);
    }

    kit::Ref<VNTAttachmentsListOSX> list = kit::make<VNTAttachmentsListOSX>();
    kit::Ref<VNTTableView> table = vnt::testing::makeAttachmentsTable();
    kit::Ref<VNTTargetOperationQueue> queue = kit::make<VNTTargetOperationQueue>();
    kit::Ref<kit::Window> window = kit::make<kit::Window>(kit::Rect{0, 0, 300, 200});
};

// Removing rows 1 and 2 of four moves d.txt from row 3 to row 1. That is the lowest row removed,
// and it is the one to be selected afterwards.
TEST_F(AttachmentsListDeleteKeyTest, DeleteRemovesTheSelectedAttachmentsAndThenSelectsTheNextRow) {
    ASSERT_EQ(vnt::testing::rowTitles(table), (Strings{"a.txt", "b.txt", "c.txt", "d.txt"}));
    select({1, 2});
    pressDelete();
    EXPECT_EQ(vnt::testing::rowTitles(table), (Strings{"a.txt", "d.txt"}));

    // Brackets the delay: nothing is selected after 0.3 seconds, and the selection has to come
    // once the clock stands at 0.35.
    advance(0.3);
    EXPECT_TRUE(table->selectedRowIndexes().toVector().empty()) << "not yet";
    advance(0.05);
    EXPECT_TRUE(vnt::testing::pumpUntil([&] { return table->selectedRowIndexes().toVector() == std::vector<std::size_t>{1}; }))
        << "d.txt, which took b.txt's place, is selected";
    // An empty queue marks the end of the removals; the names are then compared once more, to see
    // that finishing them brought no file back.
    ASSERT_TRUE(vnt::testing::pumpUntil([&] { return queue->operationCount() == 0; }));
    EXPECT_EQ(vnt::testing::itemNames(list), (Strings{"a.txt", "d.txt"}));
}

// Drops the fixture's own reference while the table, queue and window live on. The weak reference
// expires only if none of them still owns the list.
TEST_F(AttachmentsListDeleteKeyTest, TheTableDoesNotKeepAListThatIsGone) {
    kit::WeakRef<VNTAttachmentsListOSX> weakList = list;
    list.reset();
    EXPECT_TRUE(weakList.expired()) << "the Delete-key block holds the list weakly";
}

}  // namespace

// The compose windows' file rows are as tall as their cells, so that the file's name shows
// above its size.
TEST(AttachmentRowsTest, ARowIsTallEnoughForTheFilesNameAboveItsSize) {
    // Tables with and without checkboxes are both checked, since the caller chooses the kind.
    for (bool withCheckboxes : {false, true}) {
        auto list = kit::make<VNTAttachmentsListOSX>();
        auto table = DesktopScene::makeFilesTable(list, withCheckboxes);
        auto cell = std::dynamic_pointer_cast<VNTRemoteListCell>(table->makeViewWithIdentifier(VNTRemoteListCellID, list));
        ASSERT_TRUE(cell && cell->titleLabel());
        // The label's maxY is its origin plus its height, so a label that starts at 20 and is 17
        // high needs a row of at least 37.
        EXPECT_GE(table->rowHeight(), cell->titleLabel()->frame().maxY()) << "the name is cut off";
    }
}
