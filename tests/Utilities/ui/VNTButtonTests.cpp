/*
 * Checks the button classes and their cells by clicking, hovering and drawing, then reading back
 * state, recorded drawing commands and animations. Drawing tests call display() and look up the
 * first command of a kind in the view's last drawing. The second half follows an interactive
 * button in a layer-backed window: hovering swaps its title and fades in a companion view, and a
 * press shows a separate "done" layer in its place for a while. A manual clock drives these steps,
 * so the checks between advances must stay in time order.
 */
#include <optional>
#include <string>
#include <vector>

#include "InterfaceTestSupport.h"
#include "appkit/AttributedString.h"
#include "appkit/Cursor.h"
#include "appkit/Event.h"
#include "appkit/GraphicsContext.h"
#include "appkit/Image.h"
#include "services/Workspace.h"
#include "Utilities/ui/NSButton+VantoraUtils.h"
#include "Utilities/ui/VNTButton.h"
#include "Utilities/ui/VNTButtonStyleTextFieldCell.h"
#include "Utilities/ui/VNTInteractiveButton.h"
#include "Utilities/ui/VNTMouseTrackingButton.h"
#include "Utilities/ui/VNTOpenUrlButton.h"
#include "Utilities/ui/VNTPopUpButton.h"

using kit::Ref;

namespace {

// Counts the "press:" actions it receives, which tells a click that reached its target from one
// that did not.
class Presses : public kit::Object, public kit::ActionTarget {
public:
    Presses() {
        registerAction("press:", [this](const Ref<kit::Object>&) { ++count; });
    }
    int count = 0;
};

// Reads the colour at the last character, so the title must not be empty. The result is empty when
// that character has no colour attribute, or when the attribute holds something other than a
// colour.
std::optional<kit::Color> titleColourOf(const kit::AttributedString& title) {
    auto value = title.attributeAtIndex(kit::kForegroundColorAttributeName, title.length() - 1);
    if (auto colour = value ? std::get_if<kit::Color>(&*value) : nullptr) {
        return *colour;
    }
    return std::nullopt;
}

// Returns the first command of the given kind, or null when nothing of that kind was drawn. The
// pointer leads into the view's recorded drawing, so whatever is needed later should be copied
// before display() is called again.
const kit::GraphicsContext::Command* drawn(const Ref<kit::View>& view, kit::GraphicsContext::CommandKind kind) {
    for (const auto& command : view->lastDrawing()->commands()) {
        if (command.kind == kind) {
            return &command;
        }
    }
    return nullptr;
}

using ButtonTest = vnt::testing::ManualClockTest;

// ---- plain buttons and cells ----

TEST_F(ButtonTest, TitleColourSurvivesTitleChangesAndAppliesOnAwaking) {
    auto button = VantoraUtils::buttonWithString<VNTButton>("Send", nullptr, "press:");
    button->setTitleColor(kit::Color::red());
    EXPECT_EQ(titleColourOf(button->attributedTitle()), std::nullopt);  // applied only at awaking or a new title
    button->awakeFromNib();
    EXPECT_EQ(titleColourOf(button->attributedTitle()), kit::Color::red());
    // Setting a title builds new attributed text, so the button has to apply its colour again each
    // time or the colour would be lost here.
    button->setTitle("Sent");
    EXPECT_EQ(button->title(), "Sent");
    EXPECT_EQ(titleColourOf(button->attributedTitle()), kit::Color::red());
    button->display();
    ASSERT_NE(drawn(button, kit::GraphicsContext::CommandKind::DrawText), nullptr);
    EXPECT_EQ(drawn(button, kit::GraphicsContext::CommandKind::DrawText)->color, kit::Color::red());
}

TEST_F(ButtonTest, CellDrawsTheEmphasizedColourOnlyOnAnEmphasizedBackground) {
    auto button = VantoraUtils::buttonWithString<VNTButton>("Open", nullptr, "");
    auto cell = button->cellVNT();
    ASSERT_NE(cell, nullptr);
    cell->setEmphasizedColor(kit::Color::white(1));
    button->display();
    // The emphasized colour is already set, but it must not show until the cell's background style
    // calls for it.
    EXPECT_NE(drawn(button, kit::GraphicsContext::CommandKind::DrawText)->color, kit::Color::white(1));
    cell->setBackgroundStyle(kit::BackgroundStyle::Emphasized);
    button->display();
    EXPECT_EQ(drawn(button, kit::GraphicsContext::CommandKind::DrawText)->color, kit::Color::white(1));
}

TEST_F(ButtonTest, CellMovesImageAndTitleByItsPaddings) {
    auto button = kit::make<VNTButton>(kit::Rect{0, 0, 80, 20});
    button->setTitle("Go");
    button->setImage(kit::make<kit::Image>(kit::Size{16, 16}));
    button->display();
    // Both rectangles are copied before the paddings change, to serve as the baseline for the
    // second drawing.
    kit::Rect image = drawn(button, kit::GraphicsContext::CommandKind::DrawImage)->rect;
    kit::Rect title = drawn(button, kit::GraphicsContext::CommandKind::DrawText)->rect;

    button->cellVNT()->setImagePaddingLeft(3);
    button->cellVNT()->setImagePaddingTop(2);
    button->cellVNT()->setTextPaddingLeft(5);
    button->cellVNT()->setTextPaddingTop(-1);
    button->display();
    // The paddings shift the drawn parts by exactly their values: the image 3 across and 2 down
    // the axis, the title 5 across and 1 back. Neither part changes size.
    EXPECT_EQ(drawn(button, kit::GraphicsContext::CommandKind::DrawImage)->rect, image.offsetBy(3, 2));
    EXPECT_EQ(drawn(button, kit::GraphicsContext::CommandKind::DrawText)->rect, title.offsetBy(5, -1));

    auto popUp = kit::make<VNTPopUpButton>();
    auto popUpCell = std::dynamic_pointer_cast<VNTPopUpButtonCell>(popUp->cell());
    ASSERT_NE(popUpCell, nullptr);
    popUpCell->setTextPaddingTop(4);
    // A top padding of 4 moves the title rectangle from y 0 to y 4 and keeps its height at 20, so
    // it is a shift and not an inset.
    EXPECT_EQ(popUpCell->titleRectForBounds({0, 0, 50, 20}), (kit::Rect{0, 4, 50, 20}));
}

TEST_F(ButtonTest, PointingHandCursorCoversTheBoundsWhenAsked) {
    auto button = kit::make<VNTButton>(kit::Rect{0, 0, 40, 20});
    button->resetCursorRects();
    // The hand cursor is optional on this class: without the setting no cursor rectangle is
    // registered.
    EXPECT_TRUE(button->cursorRects().empty());
    button->setPointingHandCursor(true);
    button->resetCursorRects();
    ASSERT_EQ(button->cursorRects().size(), 1u);
    EXPECT_EQ(button->cursorRects()[0].rect, button->bounds());
    EXPECT_EQ(button->cursorRects()[0].cursor, kit::Cursor::pointingHandCursor());
}

// The template argument decides the class of the button, and the cell must be the matching one
// too, or the padding and colour settings would have nowhere to go.
TEST_F(ButtonTest, FactoriesMakeButtonsOfTheClassTheyAreCalledFor) {
    auto target = kit::make<Presses>();
    auto box = VantoraUtils::checkboxWithString<VNTButton>("Notify me", target, "press:");
    ASSERT_NE(box, nullptr);
    EXPECT_NE(box->cellVNT(), nullptr);
    EXPECT_EQ(box->buttonType(), kit::kButtonTypeSwitch);
    EXPECT_EQ(box->bezelStyle(), 0u);
    EXPECT_EQ(box->title(), "Notify me");
    EXPECT_FALSE(VantoraUtils::isOn(box));
    // One click does two things: it flips the checkbox and sends the action to the target.
    box->performClick(nullptr);
    EXPECT_TRUE(VantoraUtils::isOn(box));
    EXPECT_EQ(target->count, 1);
    VantoraUtils::setOn(box, false);
    EXPECT_EQ(box->state(), kit::kControlStateValueOff);

    VantoraUtils::setTitle9(box, "Other");
    EXPECT_EQ(VantoraUtils::title9(box), "Other");
    VantoraUtils::setHidden2(box, true);
    EXPECT_TRUE(VantoraUtils::hidden2(box));
}

TEST_F(ButtonTest, ButtonStyleTextCellIsFaintBlackWhileDisabled) {
    auto cell = kit::make<VNTButtonStyleTextFieldCell>();
    cell->setTextColor(kit::Color::blue());
    EXPECT_EQ(cell->textColor(), kit::Color::blue());
    // Disabling overrides the blue set above with black at a quarter opacity, whatever the cell's
    // own text colour is.
    cell->setEnabled(false);
    EXPECT_EQ(cell->textColor(), kit::Color::white(0, 0.25));
}

TEST_F(ButtonTest, MouseTrackingButtonHandsMouseNoticesToAResponderTarget) {
    // A responder that records the type of each mouse notice, so that both delivery and order can
    // be compared at the end.
    struct Listener : kit::Responder {
        std::vector<kit::EventType> heard;
        void mouseEntered(const Ref<kit::Event>& e) override { heard.push_back(e->type()); }
        void mouseMoved(const Ref<kit::Event>& e) override { heard.push_back(e->type()); }
        void mouseExited(const Ref<kit::Event>& e) override { heard.push_back(e->type()); }
    };
    auto listener = kit::make<Listener>();
    auto button = kit::make<VNTMouseTrackingButton>();
    // The button forwards its mouse notices to its target, but only if that target is a responder.
    // Presses, used further down, is an action target without being one.
    button->setTarget(listener);
    for (auto type : {kit::EventType::MouseEntered, kit::EventType::MouseMoved, kit::EventType::MouseExited}) {
        auto event = kit::Event::otherEvent(type, nullptr);
        if (type == kit::EventType::MouseEntered) {
            button->mouseEntered(event);
        } else if (type == kit::EventType::MouseMoved) {
            button->mouseMoved(event);
        } else {
            button->mouseExited(event);
        }
    }
    EXPECT_EQ(listener->heard, (std::vector<kit::EventType>{kit::EventType::MouseEntered, kit::EventType::MouseMoved,
                                                            kit::EventType::MouseExited}));
    button->setTarget(kit::make<Presses>());  // not a responder: nothing to tell
    button->mouseEntered(kit::Event::otherEvent(kit::EventType::MouseEntered, nullptr));
}

TEST_F(ButtonTest, OpenUrlButtonFromAnInterfaceFileOpensItsLink) {
    std::vector<std::string> opened;
    // The opener stands in for the system, so no browser starts. It is installed on the shared
    // workspace and refers to a local vector, which is why the test removes it at the end.
    kit::Workspace::sharedWorkspace()->setURLOpener([&](const kit::URL& url) {
        opened.push_back(url.absoluteString());
        return true;
    });
    auto button = kit::make<VNTOpenUrlButton>(kit::fromInterfaceFile);
    button->setUrlString("https://vantora.example/help");
    EXPECT_EQ(button->urlString(), "https://vantora.example/help");
    // A button loaded from an interface file targets itself, so a click opens the link without
    // further wiring.
    EXPECT_EQ(button->target(), button);
    button->performClick(nullptr);
    EXPECT_EQ(opened, std::vector<std::string>{"https://vantora.example/help"});

    button->setUrlString("");
    EXPECT_EQ(button->urlString(), "");
    // With an empty address the click must open nothing, so the count stays at the one link opened
    // before.
    button->performClick(nullptr);
    EXPECT_EQ(opened.size(), 1u);
    // This button class shows the hand cursor without being asked, unlike the plain button above.
    button->resetCursorRects();
    ASSERT_EQ(button->cursorRects().size(), 1u);
    EXPECT_EQ(button->cursorRects()[0].cursor, kit::Cursor::pointingHandCursor());

    EXPECT_EQ(kit::make<VNTOpenUrlButton>()->target(), nullptr);  // made in code: no target of its own
    kit::Workspace::sharedWorkspace()->setURLOpener(nullptr);
}

// ---- hover and done confirmation ----

class InteractiveButtonTest : public vnt::testing::ManualClockTest {
protected:
    void SetUp() override {
        ManualClockTest::SetUp();
        // The container needs a layer because the done picture is added next to the button's own
        // layer, among the container's sublayers.
        container->setWantsLayer(true);
        button = VantoraUtils::buttonWithString<VNTInteractiveButton>("Copy", presses, "press:");
        button->setFrame({10, 10, 80, 20});
        button->setImage(normalImage);
        // The hover view starts hidden, so a test that sees it visible knows that hovering, or the
        // test itself, brought it up.
        hoverView->setHidden(true);
        button->setHoverView(hoverView);
        container->addSubview(hoverView);
        container->addSubview(button);
        window->setContentView(container);
        window->orderFront();
    }
    void TearDown() override {
        // Every step of a confirmation has run, and the fades the steps started have ended:
        // nothing is left on the main run loop for the next test.
        advance(4);
        advance(1);
        ManualClockTest::TearDown();
    }
    // The point (20, 20) lies inside the button's frame, which runs from 10 to 90 across and from
    // 10 to 30 down the other axis.
    void press() {
        button->mouseDown(kit::Event::mouseEvent(kit::EventType::LeftMouseDown, window, {.location = {20, 20}}));
    }
    // The button may own a done layer before that layer is on screen, so its presence among the
    // container's sublayers is what counts as shown.
    bool doneShown() const {
        const auto& siblings = container->layer()->sublayers();
        return std::find(siblings.begin(), siblings.end(), button->doneLayer()) != siblings.end();
    }

    Ref<Presses> presses = kit::make<Presses>();
    Ref<kit::Image> normalImage = kit::make<kit::Image>(kit::Size{16, 16});
    Ref<kit::View> container = kit::make<kit::View>(kit::Rect{0, 0, 200, 100});
    Ref<kit::View> hoverView = layerView({0, 0, 100, 40});
    Ref<kit::Window> window = kit::make<kit::Window>(kit::Rect{0, 0, 200, 100});
    // Created in SetUp and not here, because it needs its target and has to be configured before
    // it joins the container.
    Ref<VNTInteractiveButton> button;
};

// No hover image is set, so the normal image must stay instead of being cleared along with the
// title change.
TEST_F(InteractiveButtonTest, HoverWithOnlyATitleChangesTheTitleAndKeepsTheImage) {
    button->setHoverTitle("Copy link");
    button->mouseEntered(nullptr);
    EXPECT_TRUE(button->mouseHover());
    EXPECT_EQ(button->title(), "Copy link");
    EXPECT_EQ(button->image(), normalImage);
    EXPECT_FALSE(hoverView->isHidden());
    // The fade takes 0.25 s in both directions. On entering, the view is unhidden at once and then
    // fades in; on leaving, it may be hidden only after the fade has ended.
    advance(0.25);
    EXPECT_DOUBLE_EQ(hoverView->layer()->opacity(), 1.0);

    button->mouseExited(nullptr);
    EXPECT_FALSE(button->mouseHover());
    EXPECT_EQ(button->title(), "Copy");
    EXPECT_EQ(button->image(), normalImage);
    advance(0.25);
    EXPECT_TRUE(hoverView->isHidden());
}

TEST_F(InteractiveButtonTest, DisabledButtonIgnoresTheMouseComingInButStillFadesItsHoverViewOnLeaving) {
    auto hoverImage = kit::make<kit::Image>(kit::Size{16, 16});
    button->setHoverImage(hoverImage);
    button->setHoverTitle("Copy link");
    // The hover view is made visible by hand, as if the button had been disabled while the mouse
    // was over it. Leaving must still clear it away, or it would stay on screen.
    hoverView->setHidden(false);
    button->setEnabled(false);
    button->mouseEntered(nullptr);
    EXPECT_FALSE(button->mouseHover());
    EXPECT_EQ(button->title(), "Copy");
    EXPECT_EQ(button->image(), normalImage);
    button->mouseExited(nullptr);
    EXPECT_EQ(button->title(), "Copy");
    advance(0.25);
    EXPECT_TRUE(hoverView->isHidden());
}

TEST_F(InteractiveButtonTest, HoverViewIsHiddenWhenTheButtonMovesUnlessHovered) {
    hoverView->setHidden(false);
    button->removeFromSuperview();
    EXPECT_TRUE(hoverView->isHidden());
    hoverView->setHidden(false);
    // The hover state is set directly, without the mouse, so that adding the button back is the
    // only event under test.
    button->setMouseHover(true);
    container->addSubview(button);
    EXPECT_FALSE(hoverView->isHidden());
}

// The steps after a press: animation "a" on the button at 0 s, the done layer with "b" at 0.2 s,
// its "c" at 3.0 s, the button enabled again with "d" at 3.35 s, and the done layer gone at 3.5 s.
// The button stays disabled until 3.35 s, so a second press cannot start an overlapping
// confirmation.
TEST_F(InteractiveButtonTest, PressGivesWayToTheDonePictureForThreeSeconds) {
    button->setDoneTitle("Copied");
    press();
    EXPECT_EQ(presses->count, 1);
    EXPECT_FALSE(button->isEnabled());
    EXPECT_EQ(button->title(), "Copy");  // the done title is only in the picture
    // The picture is ready immediately after the press, although it joins the container only at
    // 0.2 s.
    ASSERT_NE(button->doneLayer(), nullptr);
    EXPECT_NE(button->doneLayer()->contents(), nullptr);
    EXPECT_NE(button->layer()->animationForKey("a"), nullptr);

    advance(0.19);
    EXPECT_FALSE(doneShown());
    advance(0.01);
    EXPECT_TRUE(doneShown());
    // The picture has to cover exactly the place of the button it stands in for.
    EXPECT_EQ(button->doneLayer()->frame(), button->layer()->frame());
    EXPECT_NE(button->doneLayer()->animationForKey("b"), nullptr);

    advance(2.8);  // 3.0 s
    EXPECT_NE(button->doneLayer()->animationForKey("c"), nullptr);
    EXPECT_FALSE(button->isEnabled());
    advance(0.35);  // 3.35 s
    EXPECT_TRUE(button->isEnabled());
    EXPECT_NE(button->layer()->animationForKey("d"), nullptr);
    // For a moment both layers are present: the button is coming back while the picture is still
    // fading out.
    EXPECT_TRUE(doneShown());
    advance(0.15);  // 3.5 s: the done picture's fade-out ends
    EXPECT_FALSE(doneShown());
    advance(0.35);
    EXPECT_DOUBLE_EQ(button->layer()->opacity(), 1.0);
}

// The action is sent as usual, but with nothing to show as done there is no disabling, no picture
// and no animation.
TEST_F(InteractiveButtonTest, PressWithoutDoneTitleOrImageConfirmsNothing) {
    press();
    EXPECT_EQ(presses->count, 1);
    EXPECT_TRUE(button->isEnabled());
    EXPECT_EQ(button->doneLayer(), nullptr);
    EXPECT_EQ(button->layer()->animationForKey("a"), nullptr);
}

TEST_F(InteractiveButtonTest, HidingTheButtonEndsTheConfirmationAtOnce) {
    button->setDoneImage(kit::make<kit::Image>(kit::Size{16, 16}));
    press();
    // At 0.5 s the picture is up and about three seconds of the confirmation remain, so the hiding
    // clearly interrupts it.
    advance(0.5);
    ASSERT_TRUE(doneShown());
    button->setHidden(true);
    EXPECT_FALSE(doneShown());
    // The button must be enabled again right away; otherwise it could come back later still
    // disabled.
    EXPECT_TRUE(button->isEnabled());
    EXPECT_DOUBLE_EQ(button->layer()->opacity(), 0.0);
}

TEST_F(InteractiveButtonTest, AButtonFreedDuringItsConfirmationTakesItsPictureAlong) {
    button->setDoneImage(kit::make<kit::Image>(kit::Size{16, 16}));
    press();
    advance(0.5);
    ASSERT_TRUE(doneShown());
    // A separate reference keeps the layer alive after the button is gone, so the search below
    // compares against a valid layer.
    const auto done = button->doneLayer();
    button->removeFromSuperview();
    button = nullptr;
    // Advancing past the remaining steps also shows that they cope with a button that no longer
    // exists.
    advance(4);
    const auto& left = container->layer()->sublayers();
    EXPECT_EQ(std::find(left.begin(), left.end(), done), left.end());
}

// This button sits in no container or window and has no layer to animate. The disabling must still
// end after the usual 3.35 s, so it cannot depend on an animation finishing.
TEST_F(InteractiveButtonTest, ButtonWithoutALayerIsStillDisabledAndEnabledAgain) {
    auto plain = VantoraUtils::buttonWithString<VNTInteractiveButton>("Copy", presses, "press:");
    plain->setDoneTitle("Copied");
    plain->mouseDown(kit::Event::mouseEvent(kit::EventType::LeftMouseDown, nullptr, {}));
    EXPECT_FALSE(plain->isEnabled());
    advance(3.35);
    EXPECT_TRUE(plain->isEnabled());
}

}  // namespace
