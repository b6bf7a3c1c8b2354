/*
 * Plays mouse presses, moves and releases into a window holding a three-row table and checks when
 * a dragging session begins, what it carries and how its end is reported. The data source supplies
 * one pasteboard item for each dragged row and records the operation each drag ends with. A
 * handler set for all sessions decides what follows: when present it collects the session and the
 * test ends it by hand, and when absent the session ends by itself.
 */
#include <vector>

#include "AppKitTestSupport.h"
#include "appkit/DraggingSession.h"
#include "appkit/Event.h"
#include "appkit/TableView.h"
#include "appkit/Window.h"

using namespace kit;
using kit::testing::InterfaceTest;

namespace {

// Three rows, each dragged as an item with its name; hears how drags end.
class DraggedRows : public TableViewDataSource {
public:
    long numberOfRowsInTableView(const Ref<TableView>&) override { return 3; }
    Ref<Object> tableViewPasteboardWriterForRow(const Ref<TableView>&, long row) override {
        // The text holds the row number, so a test can tell from a session's items which row was
        // dragged.
        auto item = make<PasteboardItem>();
        item->setString("row " + std::to_string(row), kPasteboardTypeString);
        return item;
    }
    void tableViewDraggingSessionEnded(const Ref<TableView>&, const Ref<DraggingSession>&, Point,
                                       DragOperation operation) override {
        endings.push_back(operation);
    }
    std::vector<DragOperation> endings;
};

class DraggingSessionTest : public InterfaceTest {
protected:
    void SetUp() override {
        table->addTableColumn(make<TableColumn>("Name"));
        table->setDataSource(rows);
        table->setAllowsMultipleSelection(true);
        // Sets the mask for one of the two cases only. The other keeps its default of every
        // operation, which the first test checks.
        table->setDraggingSourceOperationMask(kDragOperationCopy, false);
        table->reloadData();
        window->contentView()->addSubview(table);
        window->makeKeyAndOrderFront();
        table->setFrameOrigin({0, 48});  // the three rows fill the window's top 72 points
    }
    void TearDown() override {
        // The handler belongs to the class and outlives this fixture, whose pointer it holds, so
        // it is cleared before the fixture goes away.
        DraggingSession::setHandler(nullptr);
        InterfaceTest::TearDown();
    }
    // Where the row's middle is in the window: rows run down from the top at y = 120.
    static Point rowPoint(long row) { return {20, 120 - 24.0 * double(row) - 12}; }
    void send(EventType type, Point at) { window->sendEvent(Event::mouseEvent(type, window, {at, 0, 1})); }
    // A whole gesture: press in the middle of the row, move sideways by the given distance,
    // release there. The row under the pointer stays the same as long as the move stays inside the
    // table.
    void drag(long row, double by) {
        send(EventType::LeftMouseDown, rowPoint(row));
        send(EventType::LeftMouseDragged, rowPoint(row) + Point{by, 0});
        send(EventType::LeftMouseUp, rowPoint(row) + Point{by, 0});
    }
    // Not part of SetUp, as the last test needs sessions to start with no handler in place.
    void carryDrags() {
        DraggingSession::setHandler([this](const Ref<DraggingSession>& session) { sessions.push_back(session); });
    }

    std::shared_ptr<DraggedRows> rows = std::make_shared<DraggedRows>();
    Ref<TableView> table = make<TableView>(Rect{0, 0, 200, 72});
    Ref<Window> window = make<Window>(Rect{0, 0, 200, 120});
    std::vector<Ref<DraggingSession>> sessions;
};

TEST_F(DraggingSessionTest, AMouseDragOnARowStartsASessionThatEndsOnceAndTellsTheDataSource) {
    carryDrags();
    // Three points count as an unsteady click and start nothing. The ten points of the next drag
    // are enough.
    drag(1, 3);  // not far enough
    EXPECT_TRUE(sessions.empty());
    drag(1, 10);
    ASSERT_EQ(sessions.size(), 1u);
    auto session = sessions[0];
    ASSERT_EQ(session->items().size(), 1u);
    EXPECT_EQ(std::dynamic_pointer_cast<PasteboardItem>(session->items()[0])->stringForType(kPasteboardTypeString),
              "row 1");
    EXPECT_EQ(session->view(), table);
    // The dragged frame is that of the row, while the location is where the mouse went, ten points
    // right of the press.
    EXPECT_EQ(session->draggingFrame(), table->rectOfRow(1));
    EXPECT_EQ(session->draggingLocation(), (rowPoint(1) + Point{10, 0}));
    EXPECT_EQ(session->sourceOperationMask(false), kDragOperationCopy);
    EXPECT_EQ(session->sourceOperationMask(true), kDragOperationEvery);
    // The mouse has already been released, but a session taken by the handler stays open until end
    // is called.
    EXPECT_TRUE(rows->endings.empty());

    session->end({300, 400}, kDragOperationCopy);
    // A second end is ignored, so the data source hears of the copy and not of this one.
    session->end({300, 400}, kDragOperationNone);
    EXPECT_TRUE(session->hasEnded());
    EXPECT_EQ(rows->endings, std::vector<DragOperation>{kDragOperationCopy});
}

TEST_F(DraggingSessionTest, APressOnASelectedRowDragsTheSelectionOrSelectsTheRowAloneWhenItGoesUp) {
    carryDrags();
    table->selectRowIndexes(IndexSet{0, 2}, false);
    // Row 2 is part of the selection, so the press must not narrow it yet: both rows are dragged
    // and both stay selected.
    drag(2, 10);
    ASSERT_EQ(sessions.size(), 1u);
    EXPECT_EQ(sessions[0]->items().size(), 2u);
    EXPECT_EQ(table->selectedRowIndexes(), (IndexSet{0, 2}));

    send(EventType::LeftMouseDown, rowPoint(2));
    // No move came between press and release, so the release selects row 2 alone and no second
    // session starts.
    send(EventType::LeftMouseUp, rowPoint(2));
    EXPECT_EQ(table->selectedRowIndexes(), IndexSet{2});
    EXPECT_EQ(sessions.size(), 1u);
}

TEST_F(DraggingSessionTest, WithoutADragManagerADragEndsAtOnceWithNoOperation) {
    // With no handler to carry it, the session is over within this call and reports no operation.
    drag(0, 10);
    EXPECT_EQ(rows->endings, std::vector<DragOperation>{kDragOperationNone});
}

}  // namespace
