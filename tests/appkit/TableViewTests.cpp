/*
 * Checks a table view against a small data source and delegate: layout, cell reuse, selection by
 * clicks, keys and batch edits, resizing, and drags in and out. A Names object holds the strings;
 * the table asks it for the row count and the cells, and it gets those cells back from the factory
 * that showNames registers with the table. The table cannot see a change to the strings, so a test
 * edits them and then tells the table. SetUp loads five names and clears the recorded updates.
 */
#include <string>
#include <vector>

#include "AppKitTestSupport.h"
#include "appkit/Event.h"
#include "appkit/ScrollView.h"
#include "appkit/TableCellView.h"
#include "appkit/TableView.h"
#include "appkit/Window.h"

using namespace kit;
using kit::testing::InterfaceTest;

namespace {

// A list of names shown in a one-column table; cell views come from the table's factory.
class Names : public Object, public TableViewDataSource, public TableViewDelegate {
public:
    std::vector<std::string> names;
    std::vector<long> refused;  // rows the user may not select
    int cellsMade = 0;
    int selectionNotices = 0;

    long numberOfRowsInTableView(const Ref<TableView>&) override { return long(names.size()); }
    Ref<View> tableViewViewForTableColumn(const Ref<TableView>& table, const Ref<TableColumn>&, long row) override {
        // The cast result is used unchecked, so the table must have a factory for NameCell that
        // makes table cell views, as showNames arranges.
        auto cell = std::dynamic_pointer_cast<TableCellView>(table->makeViewWithIdentifier("NameCell", nullptr));
        // A reused cell may still carry another row's name, so the text is set each time.
        cell->textField()->setStringValue(names[std::size_t(row)]);
        return cell;
    }
    bool tableViewShouldSelectRow(const Ref<TableView>&, long row) override {
        return std::find(refused.begin(), refused.end(), row) == refused.end();
    }
    void tableViewSelectionDidChange(const Notification&) override { ++selectionNotices; }
};

// Counts its preparations, so a test can tell a recycled cell from a fresh one.
class ReusableCell : public TableCellView {
public:
    using TableCellView::TableCellView;
    int reuses = 0;
    void prepareForReuse() override { ++reuses; }
};

class TableViewTest : public InterfaceTest {
protected:
    void SetUp() override {
        names->names = {"a", "b", "c", "d", "e"};
        showNames(table);
        table->setAllowsMultipleSelection(true);
        table->reloadData();
        // Forgets what the set-up recorded, so that a test can index updates() from its own first
        // edit.
        table->clearUpdates();
    }
    // One column of names whose cells come from the table's factory.
    void showNames(const Ref<TableView>& list) {
        list->addTableColumn(make<TableColumn>("Name"));
        // The factory uses the fixture through this, so a list must not ask for cells once the
        // fixture is gone. A recycled cell does not pass through here and leaves cellsMade as it
        // was.
        list->registerViewFactory("NameCell", [this](const Ref<Object>&) {
            ++names->cellsMade;
            auto cell = make<ReusableCell>();
            auto label = TextField::labelWithString("");
            cell->addSubview(label);
            cell->setTextField(label);
            return cell;
        });
        list->setDataSource(names);
        list->setDelegate(names);
    }
    // A row without a table cell view gives "?", so that it shows up in a comparison instead of
    // crashing the test.
    std::string shown(long row) {
        auto cell = std::dynamic_pointer_cast<TableCellView>(table->viewAtColumn(0, row, false));
        return cell ? cell->textField()->stringValue() : "?";
    }
    std::vector<std::string> shownRows() {
        std::vector<std::string> result;
        for (long i = 0; i < table->numberOfRows(); ++i) {
            result.push_back(shown(i));
        }
        return result;
    }

    // Declared before the table, so the fixture lets go of the table first and of its data source
    // after that.
    Ref<Names> names = make<Names>();
    // The height starts at 0 and comes from the rows on reload: 5 rows of 24 points make 120.
    Ref<TableView> table = make<TableView>(Rect{0, 0, 200, 0});
};

TEST_F(TableViewTest, ReloadMakesEveryRowWithItsCellStackedFromTheTop) {
    EXPECT_EQ(shownRows(), (std::vector<std::string>{"a", "b", "c", "d", "e"}));
    EXPECT_EQ(table->frame().height(), 5 * 24);
    EXPECT_EQ(table->rectOfRow(2), (Rect{0, 48, 200, 24}));
    // Row 2 covers 48 to 72, so y = 50 falls in it, while y = 500 is past the end of the last row
    // at 120 and gives -1.
    EXPECT_EQ(table->rowAtPoint({10, 50}), 2);
    EXPECT_EQ(table->rowAtPoint({10, 500}), -1);
    auto cell = table->viewAtColumn(0, 3, false);
    // The text field sits inside the cell, so the row is found through the views that enclose it.
    // The table itself lies in no row and gives -1.
    EXPECT_EQ(table->rowForView(std::static_pointer_cast<TableCellView>(cell)->textField()), 3);
    EXPECT_EQ(table->columnForView(cell), 0);
    EXPECT_EQ(table->rowForView(table), -1);
}

TEST_F(TableViewTest, ReloadReusesCellViewsAfterPreparingThem) {
    int made = names->cellsMade;
    table->reloadData();
    EXPECT_EQ(names->cellsMade, made);
    auto cell = std::dynamic_pointer_cast<ReusableCell>(table->viewAtColumn(0, 0, false));
    // One and not two: the load in SetUp used fresh cells, which are not prepared for reuse.
    EXPECT_EQ(cell->reuses, 1);
}

TEST_F(TableViewTest, BatchInsertAndRemoveKeepTheSelectionOnItsRows) {
    table->selectRowIndexes(IndexSet{1, 3}, false);  // b and d
    names->selectionNotices = 0;

    table->beginUpdates();
    // The names change in step with the calls, and the indexes of a call refer to the rows as the
    // earlier calls left them. Inserting x at 1 moves b and d from 1 and 3 to 2 and 4; removing
    // row 3, which is c by then, moves d to 3. The selection ends as {2, 3}.
    names->names = {"a", "x", "b", "c", "d", "e"};
    table->insertRowsAtIndexes(IndexSet{1}, kTableViewAnimationEffectFade);
    names->names = {"a", "x", "b", "d", "e"};
    table->removeRowsAtIndexes(IndexSet{3}, kTableViewAnimationSlideUp);
    table->endUpdates();

    EXPECT_EQ(shownRows(), (std::vector<std::string>{"a", "x", "b", "d", "e"}));
    EXPECT_EQ(table->selectedRowIndexes(), (IndexSet{2, 3}));
    EXPECT_EQ(names->selectionNotices, 0);  // the same rows stay selected
    using Kind = TableView::Update::Kind;
    const auto& updates = table->updates();
    // The start and end of the batch are recorded too, so two edits make four updates.
    ASSERT_EQ(updates.size(), 4u);
    EXPECT_EQ(updates[0].kind, Kind::BeginUpdates);
    EXPECT_EQ(updates[1].kind, Kind::InsertRows);
    EXPECT_EQ(updates[1].rows, IndexSet{1});
    EXPECT_EQ(updates[1].animation, kTableViewAnimationEffectFade);
    EXPECT_EQ(updates[2].kind, Kind::RemoveRows);
    EXPECT_EQ(updates[2].rows, IndexSet{3});
    EXPECT_EQ(updates[3].kind, Kind::EndUpdates);
}

TEST_F(TableViewTest, RemovingSelectedRowsChangesTheSelection) {
    table->selectRowIndexes(IndexSet{1, 4}, false);
    names->selectionNotices = 0;
    names->names = {"a", "c", "d", "e"};
    table->removeRowsAtIndexes(IndexSet{1}, kTableViewAnimationEffectFade);
    // Row 1 takes its selection with it and e moves from row 4 to row 3. A selected row is lost,
    // so this counts as a change and gives one notice.
    EXPECT_EQ(table->selectedRowIndexes(), IndexSet{3});
    EXPECT_EQ(names->selectionNotices, 1);
    EXPECT_TRUE(table->rowViewAtRow(3, false)->isSelected());
    EXPECT_FALSE(table->rowViewAtRow(0, false)->isSelected());
}

TEST_F(TableViewTest, BatchThatDisagreesWithTheDataSourceIsRecordedInconsistent) {
    table->beginUpdates();
    table->insertRowsAtIndexes(IndexSet{0}, kTableViewAnimationEffectFade);  // the data source still has 5
    table->endUpdates();
    // Five rows and one insertion make 6, but the data source answers 5; endUpdates compares the
    // two and records the mismatch last.
    EXPECT_EQ(table->updates().back().kind, TableView::Update::Kind::Inconsistent);
}

TEST_F(TableViewTest, ReloadingRowsAsksForTheirCellsAgain) {
    names->names[2] = "C";
    // The first set holds rows, the second columns. Changing the string alone would show nothing,
    // since the cell keeps the text it was given.
    table->reloadDataForRowIndexes(IndexSet{2}, IndexSet{0});
    EXPECT_EQ(shown(2), "C");
    EXPECT_EQ(table->updates().back().rows, IndexSet{2});
}

TEST_F(TableViewTest, UserClicksSelectAsTheDelegateAllows) {
    struct Click {
        long row;
        std::uint64_t modifiers;
    };
    constexpr auto command = kEventModifierFlagCommand;
    constexpr auto shift = kEventModifierFlagShift;
    struct Case {
        std::vector<Click> clicks;
        IndexSet expected;
    };
    // A plain click replaces the selection, command toggles one row, and shift extends from the
    // row clicked before, upwards or downwards. A refused row leaves the selection as it was, and
    // row -1, a click on no row, empties it.
    const Case cases[] = {
        {{{2, 0}}, {2}},
        {{{2, 0}, {3, 0}}, {3}},
        {{{1, 0}, {3, command}}, {1, 3}},
        {{{1, 0}, {1, command}}, {}},
        {{{0, 0}, {3, shift}}, {0, 1, 2, 3}},
        {{{2, 0}, {0, shift}}, {0, 1, 2}},
        {{{2, 0}, {4, 0}}, {2}},  // row 4 is refused by the delegate
        {{{2, 0}, {-1, 0}}, {}},
    };
    names->refused = {4};
    for (const auto& c : cases) {
        // The cases share one table, so the selection of the case before has to go first.
        table->deselectAll();
        for (const auto& click : c.clicks) {
            table->userClickRow(click.row, 1, click.modifiers);
        }
        EXPECT_EQ(table->selectedRowIndexes().toVector(), c.expected.toVector());
    }
}

TEST_F(TableViewTest, MouseClicksAndArrowKeysInAWindow) {
    struct Actions : Object, ActionTarget {
        std::vector<std::string> log;
        Actions() {
            registerAction("click:", [this](const Ref<Object>&) { log.push_back("click"); });
            registerAction("open:", [this](const Ref<Object>&) { log.push_back("open"); });
        }
    };
    auto actions = make<Actions>();
    table->setTarget(actions);
    table->setAction("click:");
    table->setDoubleAction("open:");
    auto window = make<Window>(Rect{0, 0, 200, 120});
    window->contentView()->addSubview(table);
    window->makeKeyAndOrderFront();
    // The table is 120 points high, like the window's content, so at the origin it fills the
    // content and their tops meet.
    table->setFrameOrigin({0, 0});

    // Row 1 lies 24 to 48 points below the table's top, which is at y = 120 in the window.
    window->sendEvent(Event::mouseEvent(EventType::LeftMouseDown, window, {{20, 120 - 30}, 0, 1}));
    EXPECT_EQ(table->selectedRow(), 1);
    EXPECT_EQ(table->clickedRow(), 1);
    EXPECT_EQ(window->firstResponder(), table);
    EXPECT_TRUE(table->isEmphasized());
    // The last number is the click count. With 2 the table sends its double action and does not
    // send the plain action again.
    window->sendEvent(Event::mouseEvent(EventType::LeftMouseDown, window, {{20, 120 - 30}, 0, 2}));
    // The key reaches the table because the mouse click made it first responder. Moving the
    // selection by key sends no action, so the log stays at two entries.
    window->sendEvent(Event::keyEvent(EventType::KeyDown, window, {"", "", kKeyCodeDownArrow, 0, false}));
    EXPECT_EQ(table->selectedRow(), 2);
    EXPECT_EQ(table->lastScrolledRow(), 2);
    EXPECT_EQ(actions->log, (std::vector<std::string>{"click", "open"}));
}

// A list made taller than the room it later gets, as a window laid out for a larger size
// shrinks: the table keeps filling what shows, and the room below its rows still takes drops.
TEST_F(TableViewTest, AutoresizedTableInAScrollViewKeepsFillingWhatShows) {
    // The expected height is the larger of the 260 points that show and the rows: none, or 2 * 24
    // = 48, give 260, while 20 * 24 = 480 stays 480.
    const std::pair<std::vector<std::string>, double> cases[] = {
        {{}, 260}, {{"a", "b"}, 260}, {std::vector<std::string>(20, "n"), 20 * 24}};
    for (const auto& [rows, height] : cases) {
        auto window = make<Window>(Rect{0, 0, 200, 400});
        auto scroll = make<ScrollView>(Rect{0, 0, 200, 400});
        scroll->setAutoresizingMask(kViewWidthSizable | kViewHeightSizable);
        auto list = make<TableView>(Rect{0, 0, 200, 0});
        list->setAutoresizingMask(kViewWidthSizable | kViewHeightSizable);
        list->registerForDraggedTypes({kFilenamesPboardType});
        scroll->setDocumentView(list);
        window->contentView()->addSubview(scroll);
        names->names = rows;
        showNames(list);
        list->reloadData();

        window->setContentSize({200, 260});
        // Adds the row count to a failure message, since the same checks run for each case.
        SCOPED_TRACE(rows.size());
        EXPECT_EQ(list->frame().height(), height);
        // The point is 130 points below the top, past the rows of the first two cases, so a hit in
        // the list shows that the list itself takes the empty room.
        auto hit = window->contentView()->hitTest({100, 130});
        EXPECT_TRUE(hit && hit->isDescendantOf(list));
    }
}

TEST_F(TableViewTest, DropsAreAskedOfTheDataSourceWhichMayRetargetThem) {
    struct Dropping : Names {
        std::vector<std::string> log;
        DragOperation tableViewValidateDrop(const Ref<TableView>& table, const Ref<DraggingInfo>&, long row,
                                            TableViewDropOperation op) override {
            log.push_back("validate " + std::to_string(row) + (op == TableViewDropOperation::On ? " on" : " above"));
            // Row -1 with On means the table as a whole. The next validation still gets row 1,
            // because the table works out the row from the pointer again.
            table->setDropRow(-1, TableViewDropOperation::On);
            return kDragOperationCopy;
        }
        bool tableViewAcceptDrop(const Ref<TableView>&, const Ref<DraggingInfo>& info, long row,
                                 TableViewDropOperation) override {
            auto paths = info->draggingPasteboard()->propertyListForType(kFilenamesPboardType);
            log.push_back("accept " + std::to_string(row) + " " + std::to_string(paths ? paths->size() : 0));
            return true;
        }
    };
    auto dropping = make<Dropping>();
    dropping->names = names->names;
    // The delegate is still the fixture's names object, so cells come from there; the copied names
    // keep the row count the same.
    table->setDataSource(dropping);
    table->registerForDraggedTypes({kFilenamesPboardType});
    auto window = make<Window>(Rect{0, 0, 200, 120});
    window->contentView()->addSubview(table);

    auto pasteboard = Pasteboard::pasteboardWithUniqueName();
    pasteboard->setPropertyList({"/tmp/a", "/tmp/b"}, kFilenamesPboardType);
    // y = 90 is 30 points below the table's top and 6 points into row 1, which counts as on the
    // row and not above it.
    auto info = make<DraggingInfo>(pasteboard, Point{20, 120 - 30}, kDragOperationCopy);
    EXPECT_TRUE(DraggingInfo::performDrop(table, info));
    // The drag enters and moves over row 1; the data source moves the drop to the whole table.
    EXPECT_EQ(dropping->log, (std::vector<std::string>{"validate 1 on", "validate 1 on", "accept -1 2"}));

    auto text = Pasteboard::pasteboardWithUniqueName();
    text->setString("hello", kPasteboardTypeString);
    EXPECT_FALSE(DraggingInfo::performDrop(table, make<DraggingInfo>(text, Point{20, 90}, kDragOperationCopy)));
    EXPECT_EQ(dropping->log.size(), 3u);  // a type the table does not take never reaches it
}

TEST_F(TableViewTest, DraggingRowsOutWritesTheirWriters) {
    struct Writing : Names {
        Ref<Object> tableViewPasteboardWriterForRow(const Ref<TableView>&, long row) override {
            auto item = make<PasteboardItem>();
            item->setString(names[std::size_t(row)], kPasteboardTypeString);
            return item;
        }
    };
    auto writing = make<Writing>();
    writing->names = names->names;
    table->setDataSource(writing);
    auto pasteboard = table->userDragRows(IndexSet{0, 2});
    auto items = pasteboard->pasteboardItems();
    ASSERT_EQ(items.size(), 2u);
    // The items follow the dragged rows in order, so index 1 is row 2, which holds c.
    EXPECT_EQ(items[1]->stringForType(kPasteboardTypeString), "c");
}

}  // namespace
