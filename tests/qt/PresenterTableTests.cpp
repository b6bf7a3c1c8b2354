/*
 * Drives a table inside a scroll view through the Qt widget of its window, sending wheel and mouse
 * events and then reading the result back from the model. ListScene wires the pieces together and
 * gives the table one Rows object as both data source and delegate; its factory counts the cells
 * it builds, while Rows fills in the text of whatever cell the table hands over. The tests show
 * the window, reload the table and flush a frame before they send events or look at row views.
 */
#include <QTest>
#include <QWheelEvent>

#include "PresenterTestSupport.h"
#include "appkit/ActionTarget.h"
#include "appkit/Menu.h"
#include "appkit/MenuItem.h"
#include "appkit/ScrollView.h"
#include "appkit/TableCellView.h"
#include "appkit/TableView.h"
#include "appkit/TextField.h"

namespace kit::qt::testing {
namespace {

// A list of numbered rows whose cells come through the table's reuse.
class Rows : public TableViewDataSource, public TableViewDelegate {
public:
    explicit Rows(long count) : count_(count) {}
    long numberOfRowsInTableView(const Ref<TableView>&) override { return count_; }
    Ref<View> tableViewViewForTableColumn(const Ref<TableView>& table, const Ref<TableColumn>&, long row) override {
        // The identifier has to match the one ListScene registers its factory under. The cell may
        // have served another row before, so its text is set on every call.
        auto cell = table->makeViewWithIdentifier("Name", nullptr);
        std::dynamic_pointer_cast<TableCellView>(cell)->textField()->setStringValue("Link " + std::to_string(row));
        return cell;
    }
    long count_;
    // Raised by the factory in ListScene, not here, so a reused cell leaves it unchanged.
    int cellsMade = 0;
};

struct ListScene {
    Ref<Window> window = make<Window>(Rect{0, 0, 400, 300});
    Ref<ScrollView> scrollView = make<ScrollView>(Rect{0, 0, 400, 300});
    Ref<TableView> table = make<TableView>(Rect{0, 0, 400, 300});
    std::shared_ptr<Rows> rows;

    explicit ListScene(long count) : rows(std::make_shared<Rows>(count)) {
        table->addTableColumn(make<TableColumn>("Name"));
        // The factory captures this, so the scene must stay at its address while the table can
        // still ask for cells.
        table->registerViewFactory("Name", [this](const Ref<Object>&) {
            ++rows->cellsMade;
            auto cell = make<TableCellView>(Rect{0, 0, 400, 24});
            auto text = TextField::labelWithString("");
            text->setFrame({4, 2, 392, 20});
            cell->addSubview(text);
            // The subview makes the label show; this link is what lets Rows reach it through
            // textField().
            cell->setTextField(text);
            return cell;
        });
        table->setDataSource(rows);
        table->setDelegate(rows);
        scrollView->setDocumentView(table);
        window->setContentView(scrollView);
    }

    long rowViews() {
        long count = 0;
        // Counts the row views that exist at the moment, not the rows of the data source.
        table->enumerateAvailableRowViews([&](const Ref<TableRowView>&, long) { ++count; });
        return count;
    }
};

void wheel(QWidget* widget, QPoint at, int notches) {
    // Qt reports 120 units of angle for one wheel notch; a negative count scrolls towards the end
    // of the list.
    QWheelEvent event(QPointF(at), widget->mapToGlobal(QPointF(at)), QPoint(), QPoint(0, 120 * notches), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &event);
}

class Opener : public Object, public ActionTarget {
public:
    Opener() {
        registerAction("open:", [this](const Ref<Object>&) { ++opens; });
    }
    int opens = 0;
};

using TablePresentationTest = PresenterTest;

TEST_F(TablePresentationTest, TenThousandRowsMakeViewsOnlyForWhatShowsAndReuseThem) {
    ListScene scene(10000);
    auto* widget = show(scene.window);
    scene.table->reloadData();
    presenter().flushFrame();
    EXPECT_EQ(scene.table->numberOfRows(), 10000);
    EXPECT_EQ(scene.table->frame().height(), 10000 * 24);
    long shown = scene.rowViews();
    // Integer division gives 12 here, so at least 13 row views must exist; the bound of 60 leaves
    // room for some beyond the visible edge.
    EXPECT_GT(shown, 300 / 24);
    EXPECT_LT(shown, 60);
    int made = scene.rows->cellsMade;

    for (int i = 0; i < 20; ++i) {
        wheel(widget, QPoint(200, 150), -5);
    }
    presenter().flushFrame();
    double scrolled = scene.scrollView->contentView()->bounds().minY();
    EXPECT_GT(scrolled, 1000);
    // One point below the visible top lies in the topmost row: an offset of 1200 gives row 1200 /
    // 24 = 50.
    EXPECT_EQ(scene.table->rowAtPoint({10, scrolled + 1}), long(scrolled) / 24);
    EXPECT_NE(scene.table->rowViewAtRow(long(scrolled) / 24, false), nullptr);
    // With false the lookup makes no view, so null shows that row 0 has given its view up.
    EXPECT_EQ(scene.table->rowViewAtRow(0, false), nullptr);
    EXPECT_LT(scene.rowViews(), 60);
    // The cells of rows that scrolled out are reused for the rows that scrolled in.
    EXPECT_LT(scene.rows->cellsMade, made + 60);

    scene.table->scrollRowToVisible(9999);
    presenter().flushFrame();
    EXPECT_EQ(scene.scrollView->contentView()->bounds().maxY(), 10000 * 24);
    EXPECT_NE(scene.table->rowViewAtRow(9999, false), nullptr);

    // A press halfway down the scroller shows the middle of the list.
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, QPoint(widget->width() - 3, 150));
    // Half of 240000 points is 120000, where row 5000 begins; the tolerance is one row.
    double middle = scene.scrollView->contentView()->bounds().midY();
    EXPECT_NEAR(middle, 5000 * 24, 24);
    EXPECT_NE(scene.table->rowViewAtRow(5000, false), nullptr);
    scene.window->makeFirstResponder(scene.table);
    scene.table->selectRowIndexes(IndexSet(5001), false);
    saveScreenshot(scene.window, "list");
}

TEST_F(TablePresentationTest, ClicksSelectAndDoubleClickSendsTheDoubleAction) {
    ListScene scene(50);
    auto opener = make<Opener>();
    scene.table->setTarget(opener);
    scene.table->setDoubleAction("open:");
    auto* widget = show(scene.window);
    scene.table->reloadData();
    presenter().flushFrame();
    // The third row from the top of the widget.
    QPoint third(100, 2 * 24 + 12);
    // The point's y is 60, the middle of row 2, which spans 48 to 72.
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, third);
    EXPECT_EQ(scene.table->selectedRow(), 2);
    EXPECT_TRUE(scene.table->rowViewAtRow(2, false)->isSelected());
    EXPECT_EQ(opener->opens, 0);
    QTest::mouseDClick(widget, Qt::LeftButton, Qt::NoModifier, third);
    EXPECT_EQ(scene.table->clickedRow(), 2);
    EXPECT_EQ(opener->opens, 1);
}

TEST_F(TablePresentationTest, RightClickOnARowOpensTheTablesMenu) {
    ListScene scene(50);
    auto menu = make<Menu>();
    menu->addItem(make<MenuItem>("Copy Link", "copy:", ""));
    scene.table->setMenu(menu);
    auto* widget = show(scene.window);
    scene.table->reloadData();
    presenter().flushFrame();
    // The click lands on the row's text field; the menu is its table's.
    QTest::mouseClick(widget, Qt::RightButton, Qt::NoModifier, QPoint(100, 4 * 24 + 12));
    EXPECT_EQ(scene.table->clickedRow(), 4);
    EXPECT_EQ(Menu::trackingMenu(), menu);
    // The tracked menu is state of the class, not of this scene, so it is ended here before the
    // next test.
    menu->cancelTracking();
}

}  // namespace
}  // namespace kit::qt::testing
