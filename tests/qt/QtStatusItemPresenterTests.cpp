/*
 * Puts items in the shared status bar, lets the presenter turn them into tray icons, and looks at
 * the icons and the events that come back. A model change reaches the tray when piece().sync()
 * runs, so the tests call it before they look. Clicks go the other way: click() takes the icon's
 * place, the pointer and the modifiers, moves the item's window there and hands its view a
 * mouse-down. The bar and the presenter are shared between tests, so what a test adds is removed
 * again.
 */
#include <QIcon>

#include "PresenterTestSupport.h"
#include "appkit/Event.h"
#include "appkit/GraphicsContext.h"
#include "appkit/StatusBar.h"
#include "qt/QtStatusItemPresenter.h"
#include "qt/ScreenGeometry.h"

namespace kit::qt::testing {
namespace {

// A status item's view: fills itself with its colour and keeps the clicks it gets.
class ItemView : public View {
public:
    using View::View;
    void drawRect(const Rect&) override {
        if (auto context = GraphicsContext::current()) {
            context->setFillColor(colour);
            context->fillRect(bounds());
        }
    }
    void mouseDown(const Ref<Event>& event) override { clicks.push_back(event); }

    Color colour = Color::red();
    std::vector<Ref<Event>> clicks;
};

class StatusItemPresenterTest : public PresenterTest {
protected:
    void SetUp() override {
        item = StatusBar::systemStatusBar()->statusItemWithLength(24);
        item->setView(view);
    }
    void TearDown() override {
        // Removed first, then synced, so that the presenter lets go of the tray icon before the
        // base class tears down. The sync also covers an item that a test removed as its last
        // step.
        StatusBar::systemStatusBar()->removeStatusItem(item);
        piece().sync();
        PresenterTest::TearDown();
    }
    static QtStatusItemPresenter& piece() { return *QtStatusItemPresenter::shared(); }
    // The colour at the centre of the item's icon.
    static QColor iconCentre(const Ref<StatusItem>& shown) {
        // An item without a tray icon gives an invalid QColor, which equals no real colour, so the
        // comparison fails and no null pointer is read.
        auto* icon = piece().trayIcon(shown);
        // Drawn at the screen's device pixels: the centre is half its size in.
        QImage image = icon ? icon->icon().pixmap(24, 24).toImage() : QImage();
        // The pixmap can be larger than asked for: at two device pixels per point it is 48 by 48,
        // and its centre is (24, 24), not (12, 12).
        return image.isNull() ? QColor() : image.pixelColor(image.width() / 2, image.height() / 2);
    }
    // The item's frame on the screen, in Qt's coordinates.
    QRect itemOnScreen() { return ScreenGeometry::frameToScreen(item->window()->frame()); }

    Ref<ItemView> view = make<ItemView>(Rect{0, 0, 24, 24});
    Ref<StatusItem> item;
};

TEST_F(StatusItemPresenterTest, EachItemInTheBarIsATrayIconUntilTheModelTakesItOut) {
    ASSERT_NE(QtStatusItemPresenter::shared(), nullptr);
    piece().sync();
    ASSERT_NE(piece().trayIcon(item), nullptr);

    auto second = StatusBar::systemStatusBar()->statusItemWithLength(24);
    second->setView(make<ItemView>(Rect{0, 0, 24, 24}));
    piece().sync();
    EXPECT_NE(piece().trayIcon(second), nullptr);
    EXPECT_NE(piece().trayIcon(second), piece().trayIcon(item));

    StatusBar::systemStatusBar()->removeStatusItem(second);
    piece().sync();
    EXPECT_EQ(piece().trayIcon(second), nullptr);
    EXPECT_NE(piece().trayIcon(item), nullptr);
}

TEST_F(StatusItemPresenterTest, TheIconIsWhatTheViewDrawsAndFollowsEachRedraw) {
    view->setToolTip("Vantora");
    piece().sync();
    EXPECT_EQ(iconCentre(item), QColor(Qt::red));
    EXPECT_EQ(piece().trayIcon(item)->toolTip(), "Vantora");

    view->colour = Color::green();
    // colour is a plain field, so setting it tells the view nothing; the redraw has to be asked
    // for.
    view->setNeedsDisplay(true);
    piece().sync();
    EXPECT_EQ(iconCentre(item), QColor(Qt::green));
}

TEST_F(StatusItemPresenterTest, ADotOnTheItemsViewShowsAndFollowsItsState) {
    auto dotted = StatusBar::systemStatusBar()->statusItemWithLength(24);
    auto itemView = make<ItemView>(Rect{0, 0, 24, 24});
    // Covers 8 to 16 in both directions, so the icon's centre at 12 shows the dot and not the red
    // view behind it.
    auto dot = make<ItemView>(Rect{8, 8, 8, 8});
    dot->colour = Color::green();
    itemView->addSubview(dot);
    dotted->setView(itemView);
    piece().sync();
    EXPECT_EQ(iconCentre(dotted), QColor(Qt::green));

    dot->colour = Color::red();
    dot->setNeedsDisplay(true);
    piece().sync();
    EXPECT_EQ(iconCentre(dotted), QColor(Qt::red));
    StatusBar::systemStatusBar()->removeStatusItem(dotted);
}

struct ClickCase {
    const char* name;
    QRect iconGeometry;
    QPoint pointer;
    Qt::KeyboardModifiers modifiers;
    std::uint64_t modelFlags;
    // Where the item's bottom edge and centre go.
    int bottom;
    int centreX;
};

class StatusItemClickTest : public StatusItemPresenterTest, public ::testing::WithParamInterface<ClickCase> {};

TEST_P(StatusItemClickTest, AClickPlacesTheItemAtTheIconAndClicksItsViewWithTheModifiers) {
    const auto& c = GetParam();
    piece().sync();
    piece().click(item, c.iconGeometry, c.pointer, c.modifiers);

    ASSERT_EQ(view->clicks.size(), 1u);
    const auto& click = view->clicks.front();
    EXPECT_EQ(click->type(), EventType::LeftMouseDown);
    EXPECT_EQ(click->modifierFlags() & kEventModifierFlagDeviceIndependentFlagsMask, c.modelFlags);
    EXPECT_EQ(click->window(), item->window());
    // The model's own place of the item is where the tray shows it: what opens below the
    // item opens below the icon.
    const QRect placed = itemOnScreen();
    // y() + height() is the edge itself, where QRect::bottom() would be one less. An item 24 wide
    // and centred on 611 starts at 599, and 599 + 12 is 611.
    EXPECT_EQ(placed.y() + placed.height(), c.bottom);
    EXPECT_EQ(placed.x() + placed.width() / 2, c.centreX);
}

// A known icon rectangle wins over the pointer: QRect(600, 0, 22, 22) gives bottom 0 + 22 = 22 and
// centre 600 + 11 = 611. With an empty rectangle the pointer stands in, so (300, 200) gives bottom
// 200 and centre 300.
INSTANTIATE_TEST_SUITE_P(
    Clicks, StatusItemClickTest,
    ::testing::Values(
        ClickCase{"TrayTellsItsIconsPlace", QRect(600, 0, 22, 22), QPoint(1, 1), Qt::NoModifier, 0, 22, 611},
        ClickCase{"TrayTellsNoPlace", QRect(), QPoint(300, 200), Qt::NoModifier, 0, 200, 300},
        ClickCase{"ShiftHeld", QRect(), QPoint(300, 200), Qt::ShiftModifier, kEventModifierFlagShift, 200, 300},
        ClickCase{"ShiftAndAltHeld", QRect(600, 0, 22, 22), QPoint(), Qt::ShiftModifier | Qt::AltModifier,
                  kEventModifierFlagShift | kEventModifierFlagOption, 22, 611}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kit::qt::testing
