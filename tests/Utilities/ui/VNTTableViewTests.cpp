/*
 * Drives a table view with made-up key, mouse and menu events and checks which ones it handles,
 * which ones it passes on and how its rows draw. The fixture puts the table in a window as first
 * responder and sets a recorder as its next responder, so a key the table gives up ends in the
 * recorder. One object serves as data source and delegate, and its cells hold the check boxes,
 * fill views and menu views that the tests look for. Row drawing is judged by the fill and stroke
 * commands of the last display(). The remaining tests call the index, row lookup, reload and
 * scroll helpers directly.
 */
#include <optional>
#include <string>
#include <vector>

#include "InterfaceTestSupport.h"
#include "appkit/AnimationContext.h"
#include "appkit/Button.h"
#include "appkit/Event.h"
#include "appkit/Menu.h"
#include "appkit/TableCellView.h"
#include "Utilities/ui/NSIndexSet+VantoraUtils.h"
#include "Utilities/ui/NSTableView+VantoraUtils.h"
#include "Utilities/ui/NSView+VantoraUtils.h"
#include "Utilities/ui/NSView+VantoraUtils_TableView.h"
#include "Utilities/ui/VNTFillAdaptiveView.h"
#include "Utilities/ui/VNTFillView.h"
#include "Utilities/ui/VNTTableMenuView.h"
#include "Utilities/ui/VNTTableRowView.h"
#include "Utilities/ui/VNTTableView.h"
#include "Utilities/ui/VNTTableViewMenuDelegate.h"

using kit::Ref;

namespace {

// Records the key events that reach it: what the table passed on to the platform.
class KeyRecorder : public kit::Responder {
public:
    std::vector<unsigned short> keys;
    void keyDown(const Ref<kit::Event>& event) override { keys.push_back(event->keyCode()); }
};

// Counts the clicks of the check boxes and buttons inside the cells.
class ClickTarget : public kit::Object, public kit::ActionTarget {
public:
    ClickTarget() {
        registerAction("toggle:", [this](const Ref<kit::Object>& sender) { senders.push_back(sender); });
    }
    std::vector<Ref<kit::Object>> senders;
};

// Five rows; row 1 holds two check boxes and a push button, the others only a label. Rows
// are VNTTableRowViews; each cell has a menu view, an adaptive fill view and a plain one.
class Rows : public kit::Object, public kit::TableViewDataSource, public kit::TableViewDelegate {
public:
    // One target serves the controls of all cells, so its list of senders counts clicks across the
    // whole table.
    Ref<ClickTarget> target = kit::make<ClickTarget>();
    long numberOfRowsInTableView(const Ref<kit::TableView>&) override { return 5; }
    Ref<kit::View> tableViewViewForTableColumn(const Ref<kit::TableView>&, const Ref<kit::TableColumn>&,
                                               long row) override {
        auto cell = kit::make<kit::TableCellView>(kit::Rect{0, 0, 200, 24});
        // The menu view covers x 150 to 200 of the cell. The default test click at x 20 misses it,
        // and a click at x 170 lands on it.
        cell->addSubview(kit::make<VNTTableMenuView>(kit::Rect{150, 0, 50, 24}));
        // The order of these additions matters: cellFills() takes the plain fill view as the
        // cell's subview number 2, so the menu view and the adaptive view must come first and the
        // controls of row 1 after them.
        cell->addSubview(kit::make<VNTFillAdaptiveView>());
        cell->addSubview(kit::make<VNTFillView>());
        if (row == 1) {
            for (int i = 0; i < 2; ++i) {
                auto box = kit::Button::checkboxWithTitle("box", target, "toggle:");
                box->setBezelStyle(kit::kBezelStyleRegularSquare);
                cell->addSubview(box);
            }
            // The push button has the same target and action as the check boxes, so an unwanted
            // click on it would show up as a third sender.
            cell->addSubview(kit::Button::buttonWithTitle("push", target, "toggle:"));
        }
        return cell;
    }
    Ref<kit::TableRowView> tableViewRowViewForRow(const Ref<kit::TableView>&, long) override {
        return kit::make<VNTTableRowView>();
    }
};

// Adds the menu delegate interface to the same rows. A table over plain Rows and one over MenuRows
// therefore differ in whether the delegate can supply a menu.
class MenuRows : public Rows, public VNTTableViewMenuDelegate {
public:
    Ref<kit::Menu> menu = kit::make<kit::Menu>("rows");
    // Starts at -2 because -1 already means "no row", so a delegate that was not asked can be told
    // from one asked outside the rows.
    long clickedRowSeen = -2;
    // Must be set by the test after setUpTable(), which makes the table, and before the first menu
    // event, because menuForEvent() reads through it.
    Ref<kit::TableView> table;
    Ref<kit::Menu> menuForEvent(const Ref<kit::Event>&) override {
        // Reading the clicked row during the call checks that the table has set it before it asks
        // its delegate for the menu.
        clickedRowSeen = table->clickedRow();
        return menu;
    }
};

class TableTest : public vnt::testing::ManualClockTest {
protected:
    void SetUp() override {
        ManualClockTest::SetUp();
        setUpTable(kit::make<Rows>());
    }
    // Can run again within a test to swap the delegate. It then replaces the rows, the table and
    // the window, so references taken earlier point to the old ones, while the key recorder stays
    // the same.
    void setUpTable(Ref<Rows> source) {
        rows = source;
        table = kit::make<VNTTableView>(kit::Rect{0, 0, 200, 120});
        table->addTableColumn(kit::make<kit::TableColumn>("Main"));
        table->setDataSource(rows);
        table->setDelegate(rows);
        table->reloadData();
        // An unhandled key travels to the next responder. With the recorder there, a test can tell
        // a key the table used from one it passed on.
        table->setNextResponder(platform);
        window = kit::make<kit::Window>(kit::Rect{0, 0, 200, 120});
        window->setContentView(table);
        window->makeKeyAndOrderFront();
        // The window sends keys to its first responder, so without this the key tests would not
        // reach the table. The emphasized look of a selected row depends on it too.
        window->makeFirstResponder(table);
    }
    // A point in the window's coordinates over the middle of a row.
    kit::Point overRow(long row, double x = 20) {
        kit::Rect rect = table->rectOfRow(row);
        // A null target view means window coordinates, which is what a mouse event's location is
        // given in.
        return table->convertPointToView({x, rect.midY()}, nullptr);
    }
    Ref<kit::Event> key(unsigned short code, std::uint64_t flags = 0) {
        // The characters are the same "x" for whatever code is asked for, so the table has to
        // decide by key code and modifier flags.
        return kit::Event::keyEvent(kit::EventType::KeyDown, window, {.characters = "x", .keyCode = code, .modifierFlags = flags});
    }
    Ref<kit::Event> click(long row, long count, kit::EventType type = kit::EventType::LeftMouseDown, double x = 20) {
        return kit::Event::mouseEvent(type, window, {.location = overRow(row, x), .clickCount = count});
    }
    // The false asks for the selection to be replaced, not extended, so earlier selections in the
    // same test do not add up.
    void select(long row) { table->selectRowIndexes(kit::IndexSet(std::size_t(row)), false); }
    Ref<VNTTableRowView> rowView(long row) {
        // Gives null when the row has no view yet, since false forbids making one, and also when
        // the view is of another class. The tests use the result without checking it.
        return std::dynamic_pointer_cast<VNTTableRowView>(table->rowViewAtRow(row, false));
    }

    Ref<KeyRecorder> platform = kit::make<KeyRecorder>();
    Ref<Rows> rows;
    Ref<VNTTableView> table;
    Ref<kit::Window> window;
};

// ---- the row to select after a deletion ----

TEST(NextForDelete, PicksTheRowThatTakesTheFirstDeletedPlace) {
    struct Case {
        kit::IndexSet deleted;
        std::optional<std::size_t> next;
    };
    // The expected index counts the rows left after the deletion. Deleting 1 and 4 of five moves
    // old row 2 into place 1, so 1 is next. Deleting 3 and 4 leaves rows 0 to 2, so place 3 no
    // longer exists and the last row, 2, is taken. Deleting all rows or none gives no next row.
    const std::vector<Case> cases = {
        {{3, 4}, 2}, {{1, 4}, 1}, {{0}, 0}, {{4}, 3}, {{0, 1, 2, 3, 4}, std::nullopt}, {{}, std::nullopt},
    };
    for (const auto& c : cases) {
        auto next = VantoraUtils::nextForDeleteWithCount(c.deleted, 5);
        ASSERT_EQ(next.has_value(), c.next.has_value()) << "first deleted " << c.deleted.firstIndex();
        if (next) {
            EXPECT_EQ(*next, kit::IndexSet(*c.next));
        }
    }
}

// ---- keys ----

TEST_F(TableTest, BackspaceOrDeleteOnASelectedRowRunsTheCallbackOnly) {
    for (const auto code : {kit::kKeyCodeDelete, kit::kKeyCodeForwardDelete}) {
        std::vector<Ref<kit::Event>> deletes;
        // Both the list and the callback are new in each pass, so one event is expected per key
        // code. The comparison below is by reference: the callback must get the very event that
        // was sent, not a copy.
        table->setDeleteKeyPressed([&](const Ref<kit::Event>& event) { deletes.push_back(event); });
        select(2);
        auto event = key(code);
        window->sendEvent(event);
        ASSERT_EQ(deletes.size(), 1u) << code;
        EXPECT_EQ(deletes[0], event);
        EXPECT_TRUE(platform->keys.empty());
    }
}

// Each case breaks one condition of the delete callback and keeps the others, so a failure names
// the condition that was ignored. Even caps lock or the function flag counts as a modifier here.
TEST_F(TableTest, DeleteGoesToThePlatformWithModifiersWithoutSelectionOrCallback) {
    struct Case {
        const char* name;
        std::uint64_t flags;
        bool selected;
        bool callback;
    };
    const std::vector<Case> cases = {
        {"command", kit::kEventModifierFlagCommand, true, true},
        {"caps lock", kit::kEventModifierFlagCapsLock, true, true},
        {"function", kit::kEventModifierFlagFunction, true, true},
        {"no selection", 0, false, true},
        {"no callback", 0, true, false},
    };
    for (const auto& c : cases) {
        int deletes = 0;
        table->setDeleteKeyPressed(c.callback ? VNTTableView::EventCallback([&](const Ref<kit::Event>&) { ++deletes; })
                                              : nullptr);
        // The selection and the recorded keys would otherwise carry over from the case before. The
        // "no selection" case in particular follows three cases that select row 1.
        table->deselectAll();
        if (c.selected) {
            select(1);
        }
        platform->keys.clear();
        window->sendEvent(key(kit::kKeyCodeDelete, c.flags));
        EXPECT_EQ(deletes, 0) << c.name;
        EXPECT_EQ(platform->keys, std::vector<unsigned short>{kit::kKeyCodeDelete}) << c.name;
    }
}

TEST_F(TableTest, SpaceClicksEveryCheckBoxOfTheSelectedRows) {
    select(1);
    window->sendEvent(key(kit::kKeyCodeSpace));
    EXPECT_EQ(rows->target->senders.size(), 2u);  // the push button is left alone
    int on = 0;
    // Walks all buttons of the cell, the push button included. The sum of 2 therefore needs both
    // boxes switched on and the push button not on.
    VantoraUtils::enumerateDescendantsWithClass<kit::Button>(
        table->viewAtColumn(0, 1, false), [&](const Ref<kit::Button>& button, bool&) {
            on += button->state() == kit::kControlStateValueOn ? 1 : 0;
        });
    EXPECT_EQ(on, 2);
    EXPECT_TRUE(platform->keys.empty());
}

// Row 3 has no check boxes, so plain space has nothing to click. Row 1 has them, but shift turns
// the key into an ordinary one. Both presses must arrive at the recorder.
TEST_F(TableTest, SpaceWithoutCheckBoxesOrWithShiftGoesToThePlatform) {
    select(3);
    window->sendEvent(key(kit::kKeyCodeSpace));
    select(1);
    window->sendEvent(key(kit::kKeyCodeSpace, kit::kEventModifierFlagShift));
    EXPECT_TRUE(rows->target->senders.empty());
    EXPECT_EQ(platform->keys, (std::vector<unsigned short>{kit::kKeyCodeSpace, kit::kKeyCodeSpace}));
}

// Moving from row 1 to row 2 is the platform table's own key handling, so keys without a special
// meaning have to be handed to it.
TEST_F(TableTest, OtherKeysReachTheTableItself) {
    select(1);
    window->sendEvent(key(kit::kKeyCodeDownArrow));
    EXPECT_EQ(table->selectedRow(), 2);
}

// ---- clicks ----

TEST_F(TableTest, DoubleClickRunsTheCallbackInsteadOfTheTable) {
    std::vector<Ref<kit::Event>> doubles;
    table->setDoubleClick([&](const Ref<kit::Event>& event) { doubles.push_back(event); });
    auto event = click(3, 2);
    window->sendEvent(event);
    ASSERT_EQ(doubles.size(), 1u);
    EXPECT_EQ(doubles[0], event);
    EXPECT_EQ(table->selectedRow(), -1);  // the table never saw the click
}

// The key press is turned into a mouse event, since the callback takes one. Its location has to
// lie in the selected row, because the receiver finds the row from that location, and its click
// count has to be 2.
TEST_F(TableTest, ReturnOpensTheSelectedRowAsADoubleClickOnIt) {
    std::vector<long> opened;
    table->setDoubleClick([&](const Ref<kit::Event>& event) {
        opened.push_back(VantoraUtils::rowForMouseEvent(table, event));
        EXPECT_EQ(event->clickCount(), 2);
    });
    window->sendEvent(key(kit::kKeyCodeReturn));
    EXPECT_TRUE(opened.empty());  // nothing selected, nothing opened
    select(2);
    window->sendEvent(key(kit::kKeyCodeReturn));
    EXPECT_EQ(opened, std::vector<long>{2});
}

// The double click comes first, while nothing is selected, so that -1 proves it had no effect. A
// triple click on row 3 and a single click on row 2 then select as usual.
TEST_F(TableTest, DoubleClickWithoutCallbackIsSwallowedAndOtherCountsReachTheTable) {
    window->sendEvent(click(3, 2));
    EXPECT_EQ(table->selectedRow(), -1);
    window->sendEvent(click(3, 3));
    EXPECT_EQ(table->selectedRow(), 3);
    window->sendEvent(click(2, 1));
    EXPECT_EQ(table->selectedRow(), 2);
}

// ---- context menu ----

TEST_F(TableTest, ContextMenuComesFromTheDelegateAlsoInsideACellMenuView) {
    auto menuRows = kit::make<MenuRows>();
    setUpTable(menuRows);
    menuRows->table = table;
    // The table's own menu is a decoy: if the table fell back to it, the comparisons with the
    // delegate's menu would fail.
    table->setMenu(kit::make<kit::Menu>("table's own"));

    EXPECT_EQ(table->menuForEvent(click(2, 1, kit::EventType::RightMouseDown)), menuRows->menu);
    EXPECT_EQ(menuRows->clickedRowSeen, 2);

    // A right click over the menu view at a cell's right end opens the same menu, for its row.
    auto inside = click(3, 1, kit::EventType::RightMouseDown, 170);
    // Makes sure that the point really hits the menu view. Otherwise the click could reach the
    // table directly and the test would pass without trying the menu view.
    ASSERT_NE(std::dynamic_pointer_cast<VNTTableMenuView>(table->hitTest(overRow(3, 170))), nullptr);
    window->sendEvent(inside);
    EXPECT_EQ(kit::Menu::trackingMenu(), menuRows->menu);
    EXPECT_EQ(menuRows->clickedRowSeen, 3);
    // The tracked menu is read through the class, so it is shared state. Closing it keeps this
    // menu from staying open into the next test.
    menuRows->menu->cancelTracking();
}

// Plain Rows does not implement the menu interface, and the table must then give null even though
// it has a menu of its own. A menu view that sits in no table gives null too.
TEST_F(TableTest, DelegateWithoutMenusGivesNoContextMenu) {
    table->setMenu(kit::make<kit::Menu>("table's own"));
    EXPECT_EQ(table->menuForEvent(click(2, 1, kit::EventType::RightMouseDown)), nullptr);
    auto menuView = kit::make<VNTTableMenuView>();
    EXPECT_EQ(menuView->menuForEvent(click(2, 1, kit::EventType::RightMouseDown)), nullptr);
}

// ---- row views ----

class RowViewTest : public TableTest {
protected:
    // The table must exist before the configuration is handed to it, so the base set-up runs
    // first. Each state gets a colour of its own, so a drawn colour tells which state the row
    // took.
    void SetUp() override {
        TableTest::SetUp();
        config->setHorizontalInset(4);
        config->setVerticalInset(2);
        config->setFillColorSelected(kit::Color::blue());
        config->setStrokeColorSelected(kit::Color::red());
        config->setFillColorNotEmphasized(kit::Color::white(0.5));
        config->setFillColorNotSelected(kit::Color::white(1));
        config->setStrokeColorHighlighted(kit::Color::green());
        table->setRowConfiguration(config);
    }
    // Reads the commands of the latest drawing, so display() has to run first. Other kinds of
    // command are dropped and the order is kept, which lets a test expect the fill at 0 and the
    // outline at 1.
    static std::vector<kit::GraphicsContext::Command> paths(const Ref<kit::View>& view) {
        std::vector<kit::GraphicsContext::Command> result;
        for (const auto& command : view->lastDrawing()->commands()) {
            if (command.kind == kit::GraphicsContext::CommandKind::FillPath ||
                command.kind == kit::GraphicsContext::CommandKind::StrokePath) {
                result.push_back(command);
            }
        }
        return result;
    }
    // The colours the row handed to its fill views: the adaptive one and the plain one.
    std::pair<std::optional<kit::Color>, std::optional<kit::Color>> cellFills(long row) {
        auto cell = table->viewAtColumn(0, row, false);
        return {VantoraUtils::descendantWithClass<VNTFillAdaptiveView>(cell)->fillColor(),
                std::dynamic_pointer_cast<VNTFillView>(cell->subviews()[2])->fillColor()};
    }
    Ref<VNTTableRowConfiguration> config = kit::make<VNTTableRowConfiguration>();
};

TEST_F(RowViewTest, SelectedRowOfAKeyTableDrawsFillAndOutlineInsideItsInsets) {
    select(1);
    auto row = rowView(1);
    ASSERT_TRUE(row->isEmphasized());
    row->display();
    auto drawn = paths(row);
    ASSERT_EQ(drawn.size(), 2u);
    // The row is 200 wide and 24 high. The insets 4 and 2 come off both sides: 200 - 8 = 192 and
    // 24 - 4 = 20.
    kit::Rect inset{4, 2, 192, 20};
    EXPECT_EQ(drawn[0].kind, kit::GraphicsContext::CommandKind::FillPath);
    EXPECT_EQ(drawn[0].color, kit::Color::blue());
    EXPECT_EQ(drawn[0].path, kit::BezierPath::rect(inset));
    EXPECT_EQ(drawn[1].kind, kit::GraphicsContext::CommandKind::StrokePath);
    EXPECT_EQ(drawn[1].color, kit::Color::red());
    EXPECT_EQ(row->fillColorActive(), kit::Color::blue());
    EXPECT_EQ(cellFills(1).first, kit::Color::blue());
}

TEST_F(RowViewTest, SelectedRowOfAnInactiveTableDrawsTheNotEmphasizedFillWithoutOutline) {
    select(1);
    // Taking the focus from the table leaves row 1 selected but no longer emphasized, though the
    // window stays open.
    window->makeFirstResponder(nullptr);
    auto row = rowView(1);
    ASSERT_FALSE(row->isEmphasized());
    row->display();
    auto drawn = paths(row);
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].color, kit::Color::white(0.5));
    EXPECT_EQ(cellFills(1).first, kit::Color::white(0.5));
}

// The test does not call display() after select(2), so the new colour has to reach the adaptive
// view when the selection changes, not at the next drawing. The plain view keeps the value it had
// while the row was selected.
TEST_F(RowViewTest, DeselectedRowHandsTheNotSelectedColourToAdaptiveViewsOnly) {
    select(1);
    rowView(1)->display();
    auto plainBefore = cellFills(1).second;
    select(2);
    EXPECT_EQ(rowView(1)->fillColorActive(), kit::Color::white(1));
    EXPECT_EQ(cellFills(1).first, kit::Color::white(1));
    EXPECT_EQ(cellFills(1).second, plainBefore);
}

// The row view is itself the menu's delegate, so it learns of the opening and closing from the
// menu. A fill colour for unselected rows is configured, yet one command is expected: such a row
// draws the outline alone.
TEST_F(RowViewTest, OpenContextMenuOutlinesTheRowUntilItCloses) {
    auto row = rowView(3);
    auto menu = kit::make<kit::Menu>();
    menu->setDelegate(row);
    kit::Menu::popUpContextMenu(menu, click(3, 1, kit::EventType::RightMouseDown), row);
    EXPECT_TRUE(row->isHighlighted());
    row->display();
    auto drawn = paths(row);
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].kind, kit::GraphicsContext::CommandKind::StrokePath);
    EXPECT_EQ(drawn[0].color, kit::Color::green());
    menu->cancelTracking();
    EXPECT_FALSE(row->isHighlighted());
    row->display();
    EXPECT_TRUE(paths(row).empty());
}

// The row sits in a plain platform table, which has no configuration to offer. The selection
// rectangle then falls back to the full bounds, and even a selected, emphasized row draws no path
// and reports the clear colour.
TEST_F(RowViewTest, RowOutsideAClientTableHasNoConfiguration) {
    auto plainTable = kit::make<kit::TableView>();
    auto row = kit::make<VNTTableRowView>(kit::Rect{0, 0, 100, 20});
    plainTable->addSubview(row);
    EXPECT_EQ(row->configuration(), nullptr);
    EXPECT_EQ(row->selectionRect(), row->bounds());
    row->setSelected(true);
    row->setEmphasized(true);
    row->display();
    EXPECT_TRUE(paths(row).empty());
    EXPECT_EQ(row->fillColorActive(), kit::Color::clear());
}

// Removal clears the selected state but leaves the blue of the selection as the active colour. The
// colour is worked out afresh when the row is back in the table, where it now counts as not
// selected.
TEST_F(RowViewTest, RowLeavingTheTableKeepsItsColourAndTakesItsStateAgainOnReturn) {
    select(1);
    auto row = rowView(1);
    row->display();
    row->removeFromSuperview();
    EXPECT_FALSE(row->isSelected());
    EXPECT_EQ(row->fillColorActive(), kit::Color::blue());
    table->addSubview(row);
    EXPECT_EQ(row->fillColorActive(), kit::Color::white(1));
}

// ---- table helpers ----

TEST_F(TableTest, ReloadingRowsRemovesAndInsertsThemInOneBlock) {
    // Drops what the set-up may have logged, so that the four expected entries are those of the
    // reload. Rows 1 and 3 leave and come back at the same indexes, which keeps the count at 5.
    table->clearUpdates();
    VantoraUtils::reloadRowsAtIndexes(table, {1, 3}, kit::kTableViewAnimationEffectFade);
    using Kind = kit::TableView::Update::Kind;
    const auto& updates = table->updates();
    ASSERT_EQ(updates.size(), 4u);
    EXPECT_EQ(updates[0].kind, Kind::BeginUpdates);
    EXPECT_EQ(updates[1].kind, Kind::RemoveRows);
    EXPECT_EQ(updates[2].kind, Kind::InsertRows);
    EXPECT_EQ(updates[3].kind, Kind::EndUpdates);
    for (int i : {1, 2}) {
        EXPECT_EQ(updates[std::size_t(i)].rows, (kit::IndexSet{1, 3}));
        EXPECT_EQ(updates[std::size_t(i)].animation, kit::kTableViewAnimationEffectFade);
    }
    EXPECT_EQ(table->numberOfRows(), 5);
}

TEST_F(TableTest, MouseEventsFindTheirRowAndCell) {
    auto event = click(3, 1);
    EXPECT_EQ(VantoraUtils::rowForMouseEvent(table, event), 3);
    EXPECT_EQ(VantoraUtils::cellForMouseEvent(table, event), table->viewAtColumn(0, 3, false));
    // A y of -10 lies outside the window's content, which starts at 0, so no row or cell can be
    // found there.
    auto below = kit::Event::mouseEvent(kit::EventType::LeftMouseDown, window, {.location = {20, -10}});
    EXPECT_EQ(VantoraUtils::rowForMouseEvent(table, below), -1);
    EXPECT_EQ(VantoraUtils::cellForMouseEvent(table, below), nullptr);

    auto label = VantoraUtils::descendantWithClass<VNTTableMenuView>(table->viewAtColumn(0, 4, false));
    EXPECT_EQ(VantoraUtils::rowForCell(table, label), 4);
    EXPECT_EQ(VantoraUtils_TableView::ancestorCellView(label), table->viewAtColumn(0, 4, false));
    EXPECT_EQ(VantoraUtils_TableView::ancestorTableView(label), table);
    // A view outside the table has no cell and thus no row, which is reported as -1.
    EXPECT_EQ(VantoraUtils::rowForCell(table, kit::make<kit::View>()), -1);
}

TEST_F(TableTest, ScrollingAnimatedAllowsImplicitAnimation) {
    VantoraUtils::scrollToRowAtIndex(table, 4, false);
    EXPECT_EQ(table->lastScrolledRow(), 4);
    VantoraUtils::scrollToRowAtIndex(table, 2, true);
    EXPECT_EQ(table->lastScrolledRow(), 2);
    // A depth of 0 shows that a grouping opened for the animated scroll was closed again. One left
    // open would affect later animations.
    EXPECT_EQ(kit::AnimationContext::groupingDepth(), 0);
}

}  // namespace
