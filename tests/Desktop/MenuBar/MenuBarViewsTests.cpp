/*
 * Checks the menu bar's views by letting them draw into a recorded graphics context and comparing
 * the commands, and by feeding them clicks, drops and notifications. Setters only mark a view for
 * redrawing, so display() has to run before lastDrawing() shows their effect. The status item
 * tests share a fixture that registers the named images, then makes the view and joins it to an
 * item in the system status bar. The network test works through the notification centre and the
 * shared client, and announces the client's earlier state again at its end.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Common/API/VNTApiOperationQueue.h"
#include "Common/Client/VNTClient.h"
#include "Desktop/MenuBar/VNTMainPanelBackgroundView.h"
#include "Desktop/MenuBar/VNTNetworkStatusView.h"
#include "Desktop/MenuBar/VNTStatusItemView.h"
#include "appkit/DraggingInfo.h"
#include "appkit/Event.h"
#include "appkit/GraphicsContext.h"
#include "appkit/Pasteboard.h"
#include "appkit/StatusBar.h"
#include "appkit/Window.h"
#include "foundation/NotificationCenter.h"
#include "foundation/UserDefaults.h"

namespace {

using Kind = kit::GraphicsContext::CommandKind;
using Element = kit::BezierPath::Element;
using Type = kit::BezierPath::ElementType;

// Keeps only the kind and order of the commands, so that a test can assert the sequence first and
// then index single commands for their details.
std::vector<Kind> kinds(const kit::Ref<kit::GraphicsContext>& drawing) {
    std::vector<Kind> result;
    for (const auto& command : drawing->commands()) {
        result.push_back(command.kind);
    }
    return result;
}

TEST(MainPanelBackgroundViewTest, ShapeRunsFromTheArrowTipRoundTheInsetBounds) {
    auto view = kit::make<VNTMainPanelBackgroundView>(kit::Rect{0, 0, 100, 60});
    // The arrow is 12 wide, so a tip at x 50 puts its base from 44 to 56. The body's top is 59 - 8
    // = 51. Corners begin 6 before an edge, as in 99 - 6 = 93 and 51 - 6 = 45, and both control
    // points of a curve lie on the corner itself.
    view->setArrowX(50);
    const auto shape = view->backgroundShape();
    // Inset by 1: left 1, right 99, bottom 1, top 59; the arrow's base lies 8 below the top.
    const std::vector<Element> expected{
        {Type::MoveTo, {50, 59}, {}, {}},
        {Type::LineTo, {56, 51}, {}, {}},
        {Type::LineTo, {93, 51}, {}, {}},
        {Type::CurveTo, {99, 45}, {99, 51}, {99, 51}},
        {Type::LineTo, {99, 7}, {}, {}},
        {Type::CurveTo, {93, 1}, {99, 1}, {99, 1}},
        {Type::LineTo, {7, 1}, {}, {}},
        {Type::CurveTo, {1, 7}, {1, 1}, {1, 1}},
        {Type::LineTo, {1, 45}, {}, {}},
        {Type::CurveTo, {7, 51}, {1, 51}, {1, 51}},
        {Type::LineTo, {44, 51}, {}, {}},
        {Type::Close, {}, {}, {}},
    };
    EXPECT_EQ(shape.elements(), expected);
}

TEST(MainPanelBackgroundViewTest, FillsThenStrokesOnlyOutsideTheShape) {
    auto view = kit::make<VNTMainPanelBackgroundView>(kit::Rect{0, 0, 100, 60});
    view->setArrowX(30);
    view->setFillColor(kit::Color::white(1));
    view->setStrokeColor(kit::Color::black());
    view->display();
    auto drawing = view->lastDrawing();
    // The clip sits between saving and restoring the state, so it limits the stroke alone and not
    // later drawing. This has to be an assertion that stops the test, since the checks below index
    // up to commands[3].
    ASSERT_EQ(kinds(drawing),
              (std::vector<Kind>{Kind::FillPath, Kind::SaveState, Kind::Clip, Kind::StrokePath, Kind::RestoreState}));
    const auto& commands = drawing->commands();
    const auto shape = view->backgroundShape();
    EXPECT_EQ(commands[0].path.elements(), shape.elements());
    EXPECT_EQ(commands[0].color, kit::Color::white(1));
    // The clip: the bounds, then the shape, in one non-zero path.
    kit::BezierPath outside = kit::BezierPath::rect(view->bounds());
    // Under the non-zero rule, order and direction matter: the shape runs clockwise, so a
    // rectangle wound the other way gives 1 - 1 = 0 inside the shape, which leaves only the area
    // around it open to the stroke.
    outside.append(shape);
    EXPECT_EQ(commands[2].path.elements(), outside.elements());
    EXPECT_EQ(commands[2].path.windingRule(), kit::BezierPath::WindingRule::NonZero);
    EXPECT_EQ(commands[3].path.elements(), shape.elements());
    // A stroke is centred on its path. Of the width of 2, half falls inside the shape and is
    // clipped away; the other 1 fills the inset between the shape and the bounds.
    EXPECT_DOUBLE_EQ(commands[3].lineWidth, 2);
    EXPECT_EQ(commands[3].color, kit::Color::black());
}

TEST(MainPanelBackgroundViewTest, ArrowMovesAndRedrawsOnlyOnAChangeAndKeepsItsSize) {
    auto view = kit::make<VNTMainPanelBackgroundView>(kit::Rect{0, 0, 100, 60});
    view->setArrowX(40);
    EXPECT_TRUE(view->needsDisplay());
    // The flag is cleared by hand, so that setting the same position again can be seen to leave it
    // alone.
    view->setNeedsDisplay(false);
    view->setArrowX(40);
    EXPECT_FALSE(view->needsDisplay());
    // The height passed in has no effect: the arrow stays 12 wide and 8 high, the size the outline
    // test relies on.
    view->setArrowHeight(20);
    EXPECT_DOUBLE_EQ(view->arrowHeight(), 8);
    EXPECT_DOUBLE_EQ(view->arrowWidth(), 12);
}

// Puts a 24 x 22 view with two 15 x 15 images into a real status item. The tests tell the images
// apart by identity, so their content does not matter.
class StatusItemViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        status->setSize({15, 15});
        inverted->setSize({15, 15});
        // The view finds its icons by these names, with no setImage() call here, so they are
        // registered before the view is made.
        kit::Image::registerImage("status", status);
        kit::Image::registerImage("statusInverted", inverted);
        item = kit::StatusBar::systemStatusBar()->statusItemWithLength(24);
        view = kit::make<VNTStatusItemView>(kit::Rect{0, 0, 24, 22});
        // Item and view are linked both ways: the item shows the view, and the view needs the item
        // to draw the bar's background behind its icon.
        item->setView(view);
        view->setStatusItem(item);
    }
    void TearDown() override {
        // The status bar and the defaults are shared by the whole process. A leftover item or a
        // leftover dark style would change what the next test sees, so the style goes back to
        // null, which counts as unset.
        kit::StatusBar::systemStatusBar()->removeStatusItem(item);
        kit::UserDefaults::standardUserDefaults()->registerDefaults({{"AppleInterfaceStyle", nullptr}});
    }
    // The image the last display drew.
    kit::Ref<kit::Image> drawnImage() const {
        // Stops at the first image command. A drawing without one gives null, which then fails the
        // comparison with either icon.
        for (const auto& command : view->lastDrawing()->commands()) {
            if (command.kind == Kind::DrawImage) {
                return command.image;
            }
        }
        return nullptr;
    }

    kit::Ref<kit::Image> status = kit::make<kit::Image>();
    kit::Ref<kit::Image> inverted = kit::make<kit::Image>();
    kit::Ref<kit::StatusItem> item;
    kit::Ref<VNTStatusItemView> view;
};

TEST_F(StatusItemViewTest, IconFollowsTheHighlightAndADarkMenuBar) {
    struct Case {
        const char* style;  // none: unset
        bool highlighted;
        bool invertedShown;
    };
    // The inverted icon appears when the item is highlighted or the style is dark; both together
    // still give the inverted one, so the two do not cancel out. "Light" behaves as an unset style
    // does.
    for (const Case& c : {Case{nullptr, false, false}, Case{nullptr, true, true}, Case{"Light", false, false},
                          Case{"Dark", false, true}, Case{"Dark", true, true}}) {
        SCOPED_TRACE(std::string(c.style ? c.style : "unset") + (c.highlighted ? " highlighted" : ""));
        // An unset style is registered as JSON null, which also overwrites the value left by the
        // round before.
        kit::UserDefaults::standardUserDefaults()->registerDefaults(
            {{"AppleInterfaceStyle", c.style ? nlohmann::json(c.style) : nlohmann::json()}});
        view->setHighlighted(c.highlighted);
        view->display();
        EXPECT_EQ(drawnImage(), c.invertedShown ? inverted : status);
        ASSERT_FALSE(item->backgroundDrawings().empty());
        // The background follows the highlight alone. With "Dark" and no highlight, the icon is
        // inverted while the background is drawn as not highlighted.
        EXPECT_EQ(item->backgroundDrawings().back().highlighted, c.highlighted);
    }
}

TEST_F(StatusItemViewTest, IconIsCentredOnWholePoints) {
    // This view has no status item, so its own 24 x 22 bounds are all that places the icon.
    auto loose = kit::make<VNTStatusItemView>(kit::Rect{0, 0, 24, 22});
    loose->display();
    const auto& commands = loose->lastDrawing()->commands();
    ASSERT_FALSE(commands.empty());
    // The icon is the last thing drawn, so that nothing covers it.
    const auto& image = commands.back();
    ASSERT_EQ(image.kind, Kind::DrawImage);
    // (24 - 15) / 2 = 4.5 rounds away from zero; (22 - 15) / 2 = 3.5 likewise.
    EXPECT_EQ(image.rect, (kit::Rect{5, 4, 15, 15}));
    EXPECT_DOUBLE_EQ(image.opacity, 1.0);
}

TEST_F(StatusItemViewTest, SettersRedrawOnlyWhenWhatIsShownChanges) {
    auto other = kit::make<kit::Image>();
    // The view already shows the status image without a highlight, so the two setters that follow
    // repeat the present state.
    view->setNeedsDisplay(false);
    view->setHighlighted(false);
    view->setImage(status);
    EXPECT_FALSE(view->needsDisplay()) << "nothing changed";
    view->setAlternateImage(other);
    EXPECT_FALSE(view->needsDisplay()) << "the alternate image is not shown";
    EXPECT_EQ(view->alternateImage(), other);
    // Without a highlight or a dark style the normal image is the one on show, so replacing it
    // needs a redraw.
    view->setImage(other);
    EXPECT_TRUE(view->needsDisplay());

    view->setHighlighted(true);
    // Highlighting has itself asked for a redraw. The flag is cleared again, so that only the
    // change of the alternate image, now the visible one, can set it.
    view->setNeedsDisplay(false);
    view->setAlternateImage(inverted);
    EXPECT_TRUE(view->needsDisplay());
}

TEST_F(StatusItemViewTest, ClickRunsTheBlockAndTheViewKnowsItsPlaceOnTheScreen) {
    int clicks = 0;
    view->mouseDown(nullptr);  // no block yet: nothing happens
    view->setClick([&] { ++clicks; });
    auto window = item->window();
    ASSERT_TRUE(window);
    // The event goes through the item's window rather than straight to the view, which also tests
    // that the view is hit at its centre, (12, 11).
    window->sendEvent(kit::Event::mouseEvent(kit::EventType::LeftMouseDown, window, {{12, 11}}));
    EXPECT_EQ(clicks, 1);
    // The view fills the item's window, so its rectangle on the screen is the window's frame. A
    // view in no window has no place there and answers with an empty rectangle.
    EXPECT_EQ(view->globalRect(), window->frame());
    EXPECT_EQ(kit::make<VNTStatusItemView>(kit::Rect{0, 0, 24, 22})->globalRect(), kit::Rect{});
}

TEST_F(StatusItemViewTest, DroppedFilesGoToTheUploadBlock) {
    std::vector<std::vector<kit::URL>> uploads;
    view->setUploadFiles([&](const std::vector<kit::URL>& urls) { uploads.push_back(urls); });
    auto files = kit::Pasteboard::pasteboardWithUniqueName();
    files->setPropertyList({"/home/me/a.pdf", "/home/me/b c.txt"}, kit::kFilenamesPboardType);
    auto drop = kit::make<kit::DraggingInfo>(files, kit::Point{12, 11}, kit::kDragOperationEvery);
    // The source offers every operation and the view narrows that to a copy, so a drop does not
    // move the user's files.
    EXPECT_EQ(view->draggingEntered(drop), kit::kDragOperationCopy);
    EXPECT_TRUE(kit::DraggingInfo::performDrop(view, drop));
    // Both files arrive in one call and in pasteboard order, and the space in the second name
    // survives the step from path to URL.
    ASSERT_EQ(uploads.size(), 1u);
    EXPECT_EQ(uploads[0], (std::vector<kit::URL>{kit::URL::fileURLWithPath("/home/me/a.pdf"),
                                                 kit::URL::fileURLWithPath("/home/me/b c.txt")}));

    // A drop without file names is taken and does nothing.
    auto text = kit::Pasteboard::pasteboardWithUniqueName();
    text->setString("hello", kit::kPasteboardTypeString);
    EXPECT_TRUE(view->performDragOperation(kit::make<kit::DraggingInfo>(text, kit::Point{}, kit::kDragOperationEvery)));
    EXPECT_EQ(uploads.size(), 1u);
}

TEST(NetworkStatusViewTest, DotStartsFromTheMonitorAndFollowsEveryNotice) {
    // Posting delivers before it returns: the checks read the new state straight after an
    // announcement, with no run loop in between.
    const auto announce = [](bool reachable) {
        kit::NotificationCenter::defaultCenter().post(VNTClientNetworkReachabilityChangedNotification, nullptr,
                                                      {{VNTClientNetworkReachableKey, reachable}});
    };
    // The client keeps the last announced state; a view woken later starts from it.
    auto client = VNTClient::sharedInstance();
    // The client is fetched before the first announcement so that it is there to hear it. Its
    // state outlives this test and is therefore remembered.
    const bool connectedBefore = client->connected();
    for (bool reachable : {true, false}) {
        announce(reachable);
        ASSERT_EQ(client->connected(), reachable);
        auto woken = kit::make<VNTNetworkStatusView>(kit::Rect{0, 0, 10, 10});
        // The view is first given the opposite state, so the right value can only come from
        // awakeFromNib() asking the client.
        woken->setNetworkIsReachable(!reachable);
        woken->awakeFromNib();
        EXPECT_EQ(woken->networkIsReachable(), reachable);
    }

    auto view = kit::make<VNTNetworkStatusView>(kit::Rect{0, 0, 10, 10});
    // The loop above ended with an unreachable network, so this view wakes with false and both
    // steps below are real changes.
    view->awakeFromNib();

    struct Step {
        bool reachable;
        kit::Color color;
    };
    for (const Step& step : {Step{true, kit::Color::green()}, Step{false, kit::Color::red()}}) {
        view->setNeedsDisplay(false);
        announce(step.reachable);
        EXPECT_EQ(view->networkIsReachable(), step.reachable);
        EXPECT_TRUE(view->needsDisplay());
        view->display();
        const auto& commands = view->lastDrawing()->commands();
        ASSERT_EQ(commands.size(), 1u);
        EXPECT_EQ(commands[0].kind, Kind::FillPath);
        EXPECT_EQ(commands[0].color, step.color);
        // The dot is the 10 x 10 bounds inset by 1 on each side, which leaves an oval 8 across.
        EXPECT_EQ(commands[0].path, kit::BezierPath::ovalInRect({1, 1, 8, 8}));
    }

    view->setEnabledColor(kit::Color::blue());
    // The last step left the dot in its disabled colour. The network has to be reachable again
    // before the new enabled colour can show.
    announce(true);
    view->display();
    EXPECT_EQ(view->lastDrawing()->commands()[0].color, kit::Color::blue());
    announce(connectedBefore);
}

}  // namespace
