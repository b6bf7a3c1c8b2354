/*
 * Checks free functions that add small conveniences to toolkit objects: text, labels, dates,
 * colours, progress, tokens, contact keys and the full-screen state. A test calls a helper and
 * reads the result through the matching getter or straight from the toolkit object, so that both
 * views of the state have to agree. The token helpers work through the text view that edits the
 * field, so their test also needs a window and its first responder. Progress fractions are run as
 * a parameterised test with one named row per case.
 */
#include <chrono>
#include <ostream>
#include <string>
#include <vector>

#include "InterfaceTestSupport.h"
#include "appkit/Box.h"
#include "appkit/ContactPicker.h"
#include "appkit/DatePicker.h"
#include "appkit/ProgressIndicator.h"
#include "appkit/Screen.h"
#include "appkit/TextField.h"
#include "appkit/TextView.h"
#include "appkit/TokenField.h"
#include "appkit/TokenText.h"
#include "Utilities/ui/CNContactPicker+VantoraUtils.h"
#include "Utilities/ui/NSAttributedString+VantoraUtils.h"
#include "Utilities/ui/NSBox+VantoraUtils.h"
#include "Utilities/ui/NSColor+VantoraUtils.h"
#include "Utilities/ui/NSControl+VantoraUtils.h"
#include "Utilities/ui/NSDatePicker+VantoraUtils.h"
#include "Utilities/ui/NSProgressIndicator+VantoraUtils.h"
#include "Utilities/ui/NSScreen+VantoraUtils.h"
#include "Utilities/ui/NSTextField+VantoraUtils.h"
#include "Utilities/ui/NSTextView+VantoraUtils.h"
#include "Utilities/ui/NSTokenField+VantoraUtils.h"
#include "Utilities/ui/NSWindow+VantoraUtils.h"

using namespace VantoraUtils;

namespace {

using CategoriesTest = vnt::testing::ManualClockTest;

// A subclass that adds nothing, used to show that labelWithTitle builds the class it is given. It
// inherits the constructors so that it can be created just like its base.
class PlainLabel : public kit::TextField {
public:
    using kit::TextField::TextField;
};

TEST_F(CategoriesTest, SettingNoTextShowsAnEmptyField) {
    auto field = kit::make<kit::TextField>();
    setText(field, "typed");
    EXPECT_EQ(text(field), "typed");
    // Passing no text must clear what was there, not leave "typed" in place.
    setText(field, std::nullopt);
    EXPECT_EQ(field->stringValue(), "");
}

TEST_F(CategoriesTest, AttributedTextReplacesTheWholeTextView) {
    auto textView = kit::make<kit::TextView>();
    // The old text is far longer than the new one, so anything left over from it would show.
    setText(textView, std::string(1000, 'x'));
    kit::AttributedString fresh("new text", {{kit::kForegroundColorAttributeName, kit::Color::red()}});
    setAttributedText(textView, fresh);
    EXPECT_EQ(text(textView), "new text");
    // This compares attributes as well as characters, so the red colour must cover the new text
    // and nothing else may be mixed in.
    EXPECT_EQ(attributedText(textView)->attributedString(), fresh);
}

TEST_F(CategoriesTest, LabelOfAGivenClassTakesNoInput) {
    auto label = labelWithTitle<PlainLabel>("Server");
    EXPECT_EQ(label->stringValue(), "Server");
    EXPECT_FALSE(label->isBezeled());
    EXPECT_FALSE(label->drawsBackground());
    EXPECT_FALSE(label->isEditable());
    EXPECT_FALSE(label->isSelectable());
}

TEST_F(CategoriesTest, PickerBoxScreenAndColourAliases) {
    auto picker = kit::make<kit::DatePicker>();
    // The time is read once, so the comparisons below can be exact. The chosen date lies 24 hours
    // into a range of 48, where neither limit affects it.
    auto now = std::chrono::system_clock::now();
    setMinimumDate(picker, now);
    setMaximumDate(picker, now + std::chrono::hours(48));
    setDate(picker, now + std::chrono::hours(24));
    EXPECT_EQ(date(picker), now + std::chrono::hours(24));
    EXPECT_EQ(minimumDate(picker), now);
    EXPECT_EQ(maximumDate(picker), now + std::chrono::hours(48));

    auto box = kit::make<kit::Box>();
    setBackgroundColor(box, kit::Color::blue());
    EXPECT_EQ(backgroundColor(box), kit::Color::blue());

    auto screen = kit::make<kit::Screen>(kit::Rect{0, 0, 100, 100}, kit::Rect{0, 0, 100, 100}, 2.0);
    EXPECT_DOUBLE_EQ(scale(screen), 2.0);

    kit::Color::registerNamed("ButtonTitle", kit::Color(0.1, 0.2, 0.3));
    EXPECT_EQ(assetColor("ButtonTitle")->greenComponent(), 0.2);
    // An unregistered name gives an empty result, not a substitute colour, so callers have to
    // check it.
    EXPECT_FALSE(assetColor("NoSuchColour").has_value());
    EXPECT_DOUBLE_EQ(copyRGBWithAlpha(kit::Color::red(), 0.4).alphaComponent(), 0.4);
}

TEST_F(CategoriesTest, AttributedStringHelpers) {
    auto url = kit::URL::URLWithString("https://files.example.com");
    ASSERT_TRUE(url);
    auto linked = attributedStringWithString("files", *url);
    kit::Range range;
    // The call also fills range with the run around index 0. "files" has 5 characters, so the link
    // must start at 0 with length 5. std::get below would throw if the link were stored as a
    // string.
    auto link = linked.attributeAtIndex(kit::kLinkAttributeName, 0, &range);
    ASSERT_TRUE(link);
    EXPECT_EQ(std::get<kit::URL>(*link), *url);
    EXPECT_EQ(range, (kit::Range{0, 5}));

    kit::AttributedString plain("ab", {{kit::kFontAttributeName, kit::Font::systemFontOfSize(20)}});
    auto coloured = appendingForegroundColor(plain, kit::Color::green());
    auto attributes = coloured.attributesAtIndex(1);
    EXPECT_EQ(std::get<kit::Color>(attributes.at(kit::kForegroundColorAttributeName)), kit::Color::green());
    EXPECT_TRUE(attributes.contains(kit::kFontAttributeName));
    // The helper works on a copy: the result has both font and colour, while the string passed in
    // stays without a colour.
    EXPECT_FALSE(plain.attributesAtIndex(1).contains(kit::kForegroundColorAttributeName));

    auto html = attributedStringWithHtml("<p>Hello <b>there</b></p>");
    ASSERT_TRUE(html);
    // Searching for the words, not comparing the whole string, lets the test ignore line breaks
    // that a paragraph may add.
    EXPECT_NE(html->string().find("Hello there"), std::string::npos);
}

// One row of the progress test: the units done, the units in total and the fraction the indicator
// should show.
struct MirrorCase {
    const char* name;
    std::int64_t completed;
    std::int64_t total;
    float expected;
};

// GoogleTest finds this function through the argument's namespace and prints the case name in a
// failure instead of the raw bytes of the struct.
void PrintTo(const MirrorCase& c, std::ostream* os) { *os << c.name; }

// ManualClockTest already derives from the GoogleTest base class, so the parameter is added
// through WithParamInterface. TestWithParam would bring in that base a second time.
class ProgressMirrorTest : public vnt::testing::ManualClockTest, public ::testing::WithParamInterface<MirrorCase> {};

TEST_P(ProgressMirrorTest, DeterminateProgressBecomesAFraction) {
    auto indicator = kit::make<kit::ProgressIndicator>();
    auto progress = kit::make<kit::Progress>(GetParam().total);
    progress->setCompletedUnitCount(GetParam().completed);
    setProgressObject(indicator, progress);
    EXPECT_FALSE(indicator->isIndeterminate());
    EXPECT_DOUBLE_EQ(indicator->minValue(), 0);
    EXPECT_DOUBLE_EQ(indicator->maxValue(), 1);
    // The namespace is spelled out because the local variable progress hides the function of the
    // same name.
    EXPECT_FLOAT_EQ(VantoraUtils::progress(indicator), GetParam().expected);
}

// "NoneOfNone" covers a total of 0, where dividing would give no number and the indicator has to
// show 0. The last argument turns each name into part of the test's name, so names must be unique
// and free of spaces.
INSTANTIATE_TEST_SUITE_P(Fractions, ProgressMirrorTest,
                         ::testing::Values(MirrorCase{"ThreeOfFour", 3, 4, 0.75f}, MirrorCase{"NoneOfNone", 0, 0, 0.0f},
                                           MirrorCase{"AllOfTwo", 2, 2, 1.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CategoriesTest, IndeterminateProgressStartsTheIndicatorOnlyWhenItChanges) {
    auto indicator = kit::make<kit::ProgressIndicator>();
    indicator->setIndeterminate(true);
    auto unknown = kit::make<kit::Progress>(-1);
    setProgressObject(indicator, unknown, true);
    EXPECT_FALSE(indicator->isAnimating());  // already indeterminate: nothing changes

    // Now the indicator starts out determinate, so the same progress object brings a real change,
    // and that change starts the animation.
    indicator->setIndeterminate(false);
    setProgressObject(indicator, unknown);
    EXPECT_TRUE(indicator->isIndeterminate());
    EXPECT_TRUE(indicator->isAnimating());
}

TEST_F(CategoriesTest, TokenSelectionAndScrollingUseTheFieldEditor) {
    auto window = kit::make<kit::Window>();
    auto field = kit::make<kit::TokenField>(kit::Rect{0, 0, 300, 22});
    EXPECT_EQ(textView(field), nullptr);
    selectLastToken(field);  // no window: nothing happens
    window->contentView()->addSubview(field);
    // The field now has a window and so a text view, but without tokens there is nothing to scroll
    // to.
    scrollToLastToken(field);
    EXPECT_FALSE(textView(field)->lastScrolledRange().has_value());  // no tokens

    field->setObjectValue({kit::make<kit::TokenText>("ann"), kit::make<kit::TokenText>("bo"),
                           kit::make<kit::TokenText>("carla")});
    // Valid indexes are 0 to 2. An index outside them must not even give the field the focus.
    selectTokenAtIndex(field, 5);  // outside the tokens
    EXPECT_NE(window->firstResponder(), field);
    selectLastToken(field);
    EXPECT_EQ(window->firstResponder(), field);
    EXPECT_EQ(textView(field)->string(), "ann, bo, carla");
    // Ranges are a start and a length in the joined text. "ann" and its separator take 5
    // characters, so "bo" starts at 5; 2 more and another separator put "carla" at 9.
    EXPECT_EQ(textView(field)->selectedRange(), (kit::Range{9, 5}));
    selectTokenAtIndex(field, 1);
    EXPECT_EQ(textView(field)->selectedRange(), (kit::Range{5, 2}));
    scrollToLastToken(field);
    EXPECT_EQ(textView(field)->lastScrolledRange(), (kit::Range{9, 5}));
}

TEST_F(CategoriesTest, ContactPickerShowsEmailAddressesOnlyWhenThatIsItsOneKey) {
    auto picker = kit::make<kit::ContactPicker>();
    picker->setDisplayedKeys({"emailAddresses", "phoneNumbers"});
    EXPECT_FALSE(contactEmailAddressesOnly(picker));
    // Switching the restriction off when it isn't on must leave both keys alone. Switching it on
    // below replaces the whole list.
    setContactEmailAddressesOnly(picker, false);
    EXPECT_EQ(picker->displayedKeys().size(), 2u);
    setContactEmailAddressesOnly(picker, true);
    EXPECT_TRUE(contactEmailAddressesOnly(picker));
    EXPECT_EQ(picker->displayedKeys(), std::vector<std::string>{"emailAddresses"});
}

TEST_F(CategoriesTest, FullScreenIsTheStyleBit) {
    auto window = kit::make<kit::Window>();
    EXPECT_FALSE(isFullScreen(window));
    // The bit is added to the present style, so the window keeps its other style bits.
    window->setStyleMask(window->styleMask() | (1ul << 14));
    EXPECT_TRUE(isFullScreen(window));
    // A null window counts as not being in full screen, so callers need no check of their own.
    EXPECT_FALSE(isFullScreen(nullptr));
}

}  // namespace
