/*
 * Checks how keyboard focus finds the next text field, or the first empty one, in a small form.
 * The plain helpers look only at siblings or direct children, while the recursive and descendant
 * forms also go into nested views. All tests share the form built by the fixture and change a
 * field's text or visibility to steer the search.
 */
#include "InterfaceTestSupport.h"
#include "appkit/TextField.h"
#include "appkit/TextView.h"
#include "Utilities/ui/NSView+VantoraUtils.h"

using namespace VantoraUtils;

namespace {

// A form in a window:
// content
// ├── name (field, filled)
// ├── group
// │   └── inner (field, empty)
// ├── hidden (field, hidden)
// └── mail (field, empty)
class TextFieldFocusTest : public vnt::testing::ManualClockTest {
protected:
    // Members are initialised in the order they are declared, so the window must stay above the
    // content view taken from it.
    kit::Ref<kit::Window> window = kit::make<kit::Window>();
    kit::Ref<kit::View> content = window->contentView();
    kit::Ref<kit::TextField> name = field("Ann");
    kit::Ref<kit::View> group = kit::make<kit::View>(kit::Rect{0, 0, 200, 40});
    kit::Ref<kit::TextField> inner = field("");
    kit::Ref<kit::TextField> hidden = field("");
    kit::Ref<kit::TextField> mail = field("");

    void SetUp() override {
        vnt::testing::ManualClockTest::SetUp();
        content->addSubview(name);
        content->addSubview(group);
        group->addSubview(inner);
        content->addSubview(hidden);
        content->addSubview(mail);
        hidden->setHidden(true);
    }

    // Static, so the member initialisers above can call it before the fixture is fully built.
    static kit::Ref<kit::TextField> field(const std::string& text) {
        auto f = kit::make<kit::TextField>(kit::Rect{0, 0, 100, 22});
        f->setStringValue(text);
        return f;
    }
};

TEST_F(TextFieldFocusTest, NextFieldSkipsHiddenOnesAndLooksInsideOnlyWhenRecursive) {
    EXPECT_EQ(nextTextField(name), mail);
    EXPECT_EQ(nextTextFieldRecursively(name), inner);
    // Starting from the group, the search moves on to what follows it and does not enter it: inner
    // is passed over, hidden is skipped, and mail is found.
    EXPECT_EQ(nextTextFieldRecursively(group), mail);
    EXPECT_EQ(nextTextField(mail), nullptr);
    EXPECT_FALSE(becomeFirstResponderNextTextField(mail));
}

TEST_F(TextFieldFocusTest, FocusingTheNextFieldSelectsItsText) {
    mail->setStringValue("ann@example.com");
    EXPECT_TRUE(becomeFirstResponderNextTextField(name));
    EXPECT_EQ(window->firstResponder(), mail);
    auto editor = mail->currentEditor();
    ASSERT_NE(editor, nullptr);
    // The address has 15 characters, so the range starting at 0 with length 15 covers all of it.
    EXPECT_EQ(editor->selectedRange(), (kit::Range{0, 15}));

    EXPECT_TRUE(becomeFirstResponderNextTextFieldRecursively(name));
    EXPECT_EQ(window->firstResponder(), inner);
}

TEST_F(TextFieldFocusTest, FirstEmptyFieldOfTheFormOrOfItsFirstGroupWithOne) {
    EXPECT_TRUE(becomeFirstResponderFirstEmptyTextField(content));
    EXPECT_EQ(window->firstResponder(), mail);

    mail->setStringValue("filled");
    // Dropping the focus first means that the later check on inner can only pass through a new
    // focus change.
    window->makeFirstResponder(nullptr);
    EXPECT_FALSE(becomeFirstResponderFirstEmptyTextField(content));
    EXPECT_TRUE(becomeFirstResponderFirstEmptyDescendantTextField(content));
    EXPECT_EQ(window->firstResponder(), inner);
}

// A field inside a hidden view is hidden with it: it takes no focus, so nothing typed goes
// unseen into it.
TEST_F(TextFieldFocusTest, AnEmptyFieldInsideAHiddenGroupIsNotTheFirstEmptyOne) {
    group->setHidden(true);
    // The inner field is not hidden itself, so the helper has to take the state of its enclosing
    // view into account.
    EXPECT_FALSE(becomeFirstResponderFirstEmptyTextField(group));
    // With mail filled, the only empty fields left are hidden, directly or through the group, so
    // the search must fail.
    mail->setStringValue("filled");
    EXPECT_FALSE(becomeFirstResponderFirstEmptyDescendantTextField(content));
    EXPECT_NE(window->firstResponder(), inner);

    mail->setStringValue("");
    EXPECT_TRUE(becomeFirstResponderFirstEmptyDescendantTextField(content));
    EXPECT_EQ(window->firstResponder(), mail);
}

}  // namespace
