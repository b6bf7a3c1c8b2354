/*
 * Drives a text field with links through window events and checks which characters act as links
 * for the pointer, for clicks and for the copy menu. A test typically sets the text, has the
 * cursor rectangles rebuilt and aims the mouse at a character by arithmetic on the fixed glyph
 * width. The fixture nests the field in a holder inside a window and records in opened each URL
 * that reaches the workspace. The bezel moves the text by 2 points, so tests that keep it pass an
 * inset of 2, and those that switch it off pass none.
 */
#include <string>
#include <vector>

#include "InterfaceTestSupport.h"
#include "appkit/Cursor.h"
#include "appkit/Event.h"
#include "appkit/Menu.h"
#include "appkit/MenuItem.h"
#include "appkit/Pasteboard.h"
#include "services/Workspace.h"
#include "Utilities/ui/DSClickableURLTextField.h"
#include "Utilities/ui/NSAttributedString+VantoraUtils.h"

namespace {

// Glyphs of the headless layout are 6.5 points wide at the default 13-point font, after a
// 2-point line padding; a line is 15.6 points high.
constexpr double kGlyph = 6.5;
constexpr double kPadding = 2.0;

// "Go to LINK now": the link covers characters 6 to 9.
kit::AttributedString textWithLink(const std::string& attribute) {
    kit::AttributedString text("Go to ");
    kit::AttributedString link("LINK");
    // The value is a plain string, so the field has to turn it into a URL itself.
    // attributedStringWithString, used for "OTHER" below, stores a kit::URL instead.
    link.addAttribute(attribute, std::string("https://files.example.com/link"), link.fullRange());
    text.append(link);
    text.append(kit::AttributedString(" now"));
    return text;
}

class LinkFieldTest : public vnt::testing::ManualClockTest {
protected:
    void SetUp() override {
        vnt::testing::ManualClockTest::SetUp();
        holder->addSubview(field);
        window->contentView()->addSubview(holder);
        window->makeKeyAndOrderFront();
        // The opener captures the fixture, so TearDown has to take it away before the fixture is
        // destroyed.
        kit::Workspace::sharedWorkspace()->setURLOpener([this](const kit::URL& url) {
            opened.push_back(url.absoluteString());
            return true;
        });
    }
    void TearDown() override {
        kit::Workspace::sharedWorkspace()->setURLOpener(nullptr);
        vnt::testing::ManualClockTest::TearDown();
    }

    // The window point of a point in the field's (top-down) coordinates.
    kit::Point inWindow(double x, double y) const { return field->convertPointToView({x, y}, nullptr); }
    // The default y of 8 is about halfway down the 15.6-point line, so a test need only choose x.
    kit::Ref<kit::Event> mouse(kit::EventType type, double x, double y = 8) const {
        return kit::Event::mouseEvent(type, window, {inWindow(x, y)});
    }
    // The centre of a character of the one-line text, in the field's coordinates.
    double characterX(int index, double inset = 0) const { return inset + kPadding + kGlyph * index + kGlyph / 2; }
    // Both events go through the window, so finding the view under the pointer is tested too. For
    // character 7 with an inset of 2, characterX gives 2 + 2 + 45.5 + 3.25 = 52.75, inside the
    // link, which then runs from 43 to 69.
    void click(double x) {
        window->sendEvent(mouse(kit::EventType::LeftMouseDown, x));
        window->sendEvent(mouse(kit::EventType::LeftMouseUp, x));
    }

    // These members are built before SetUp runs, so they exist before the clock turns manual and
    // are not yet connected to each other.
    kit::Ref<kit::Window> window = kit::make<kit::Window>(kit::Rect{0, 0, 400, 100});
    kit::Ref<kit::View> holder = kit::make<kit::View>(kit::Rect{10, 10, 300, 30});
    kit::Ref<DSClickableURLTextField> field = kit::make<DSClickableURLTextField>(kit::Rect{0, 4, 300, 22});
    std::vector<std::string> opened;
};

TEST_F(LinkFieldTest, StartsReadOnlyWithThePlatformsLinkAttribute) {
    EXPECT_FALSE(field->isEditable());
    EXPECT_FALSE(field->isSelectable());
    EXPECT_EQ(field->hyperlinkAttribute(), kit::kLinkAttributeName);
    EXPECT_FALSE(field->canCopyURLs());
}

TEST_F(LinkFieldTest, PointerBecomesAHandOverTheLinkOnly) {
    field->setBezeled(false);
    field->setAttributedStringValue(textWithLink(kit::kLinkAttributeName));
    // There is no call to resetCursorRects here: after a change of text, running the main loop has
    // to be enough to bring the rectangles up to date.
    vnt::testing::drainMainLoop();
    ASSERT_EQ(field->cursorRects().size(), 1u);
    // Without the bezel the link starts at 2 + 39 = 41 and is 4 glyphs, or 26 points, wide.
    EXPECT_EQ(field->cursorRects()[0].rect, (kit::Rect{kPadding + 6 * kGlyph, 0, 4 * kGlyph, 13 * 1.2}));
    EXPECT_EQ(window->cursorAtPoint(inWindow(characterX(7), 8)), kit::Cursor::pointingHandCursor());
    EXPECT_EQ(window->cursorAtPoint(inWindow(characterX(2), 8)), kit::Cursor::arrowCursor());
}

TEST_F(LinkFieldTest, LinkPartlyOutsideTheVisibleAreaGetsARectangleForTheVisiblePartOnly) {
    field->setBezeled(false);
    holder->setFrameSize({kPadding + 8 * kGlyph, 30});  // the holder cuts the link after 2 characters
    // The field is set to 300 points again so that the holder, now 54 wide, does the cutting. Of
    // the link from 41 to 67, the part from 41 to 54 stays visible: 13 points, or 2 glyphs.
    field->setFrameSize({300, 22});
    field->setAttributedStringValue(textWithLink(kit::kLinkAttributeName));
    window->resetCursorRects();
    ASSERT_EQ(field->cursorRects().size(), 1u);
    EXPECT_EQ(field->cursorRects()[0].rect, (kit::Rect{kPadding + 6 * kGlyph, 0, 2 * kGlyph, 13 * 1.2}));
}

TEST_F(LinkFieldTest, PlainTextHasNoLinks) {
    field->setStringValue("Go to LINK now");
    window->resetCursorRects();
    EXPECT_TRUE(field->cursorRects().empty());
    click(characterX(7, 2));
    EXPECT_TRUE(opened.empty());
}

TEST_F(LinkFieldTest, OnlyRunsOfTheChosenAttributeAreLinks) {
    field->setHyperlinkAttribute("MyLinkAttributeName");
    auto text = textWithLink("MyLinkAttributeName");
    text.append(kit::AttributedString(" "));
    // The 14 characters of the first text and the space put "OTHER" at characters 15 to 19. It
    // carries the platform's link attribute, which the field no longer looks for.
    text.append(VantoraUtils::attributedStringWithString("OTHER", *kit::URL::URLWithString("https://other.example")));
    field->setAttributedStringValue(text);
    window->resetCursorRects();
    EXPECT_EQ(field->cursorRects().size(), 1u);
    click(characterX(17, 2));  // inside "OTHER"
    EXPECT_TRUE(opened.empty());
    click(characterX(7, 2));
    EXPECT_EQ(opened, std::vector<std::string>{"https://files.example.com/link"});
}

TEST_F(LinkFieldTest, ClickHitsTheLinkUnderThePointerInsideTheBezel) {
    ASSERT_TRUE(field->isBezeled());  // the text starts 2 points into the field
    field->setAttributedStringValue(textWithLink(kit::kLinkAttributeName));
    window->resetCursorRects();
    // The link ends at 2 + 2 + 65 = 69. Probing 1 point to either side, well under a glyph's 6.5,
    // shows that the edge is exact and not rounded to a neighbouring character.
    double linkEnd = 2 + kPadding + 10 * kGlyph;
    EXPECT_TRUE(field->urlAtMouse(mouse(kit::EventType::LeftMouseUp, linkEnd - 1)).has_value());
    EXPECT_FALSE(field->urlAtMouse(mouse(kit::EventType::LeftMouseUp, linkEnd + 1)).has_value());
    double linkStart = 2 + kPadding + 6 * kGlyph;
    EXPECT_FALSE(field->urlAtMouse(mouse(kit::EventType::LeftMouseUp, linkStart - 1)).has_value());
    EXPECT_TRUE(field->urlAtMouse(mouse(kit::EventType::LeftMouseUp, linkStart + 1)).has_value());
}

TEST_F(LinkFieldTest, MouseUpOutsideTheLinkOpensNothing) {
    field->setAttributedStringValue(textWithLink(kit::kLinkAttributeName));
    window->resetCursorRects();
    // The press lands on the link and the release on the space after "Go", so a press alone must
    // not open anything. The click that follows shows that the abandoned press leaves no state
    // behind.
    window->sendEvent(mouse(kit::EventType::LeftMouseDown, characterX(7, 2)));
    window->sendEvent(mouse(kit::EventType::LeftMouseUp, characterX(2, 2)));
    EXPECT_TRUE(opened.empty());
    click(characterX(8, 2));
    EXPECT_EQ(opened.size(), 1u);
}

TEST_F(LinkFieldTest, RightClickOffersCopyOnlyWhenAllowed) {
    field->setAttributedStringValue(textWithLink(kit::kLinkAttributeName));
    window->resetCursorRects();
    auto rightClick = mouse(kit::EventType::RightMouseDown, characterX(7, 2));
    // The pointer is over the link here, so the missing menu is due to copying being off. Below,
    // copying is on but the pointer is off the link, which must also give no menu.
    EXPECT_EQ(field->menuForEvent(rightClick), nullptr);

    field->setCanCopyURLs(true);
    EXPECT_EQ(field->menuForEvent(mouse(kit::EventType::RightMouseDown, characterX(2, 2))), nullptr);
    // Sending the event through the window opens the menu for real, so trackingMenu can return it
    // and an item can be chosen.
    window->sendEvent(rightClick);
    auto menu = kit::Menu::trackingMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->title(), "Copy URL");
    ASSERT_EQ(menu->numberOfItems(), 1);
    EXPECT_EQ(menu->itemAtIndex(0)->title(), "Copy URL");
    menu->userChooseItem(menu->itemAtIndex(0));
    auto pasteboard = kit::Pasteboard::generalPasteboard();
    // The URL goes onto the pasteboard under two types, so a receiver that takes plain text can
    // paste it as well.
    EXPECT_EQ(pasteboard->stringForType(kit::kPasteboardTypeURL), "https://files.example.com/link");
    EXPECT_EQ(pasteboard->stringForType(kit::kPasteboardTypeString), "https://files.example.com/link");
}

}  // namespace
