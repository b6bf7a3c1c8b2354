/*
 * Checks how keyboard focus moves through a window and what the focused control does with a key.
 * The fixtures build a window whose fields are added out of visual order; the tests then compare
 * the computed list of key views, or send key events through the window and read its first
 * responder. The second fixture derives from the first and adds controls that report to one shared
 * action log. Focus changes also drive the field editor host and the end-of-editing notification,
 * which tests record as ordered strings.
 */
#include <string>
#include <vector>

#include "AppKitTestSupport.h"
#include "appkit/Accessibility.h"
#include "appkit/Button.h"
#include "appkit/Event.h"
#include "appkit/FieldEditorHost.h"
#include "appkit/KeyViewLoop.h"
#include "appkit/PopUpButton.h"
#include "appkit/TableView.h"
#include "appkit/TextField.h"
#include "appkit/TextView.h"
#include "foundation/NotificationCenter.h"

using namespace kit;
using kit::testing::InterfaceTest;

namespace {

// Records what a presenter's editor would be asked to edit.
class RecordingHost : public FieldEditorHost {
public:
    void beginEditing(const Ref<View>& control) override { log.push_back("begin " + nameOf(control)); }
    void endEditing(const Ref<View>& control) override { log.push_back("end " + nameOf(control)); }
    // Fields are told apart by their placeholder, which the fixture sets to the field's name. The
    // text view fails the cast and gets a fixed name instead.
    std::string nameOf(const Ref<View>& control) const {
        if (auto field = std::dynamic_pointer_cast<TextField>(control)) {
            return field->placeholderString();
        }
        return "text view";
    }
    std::vector<std::string> log;
};

// A window with fields laid out on two lines (top: name and mail, below: a label and a
// password) and a text view at the bottom; the subviews are added in no particular order.
class KeyViewLoopTest : public InterfaceTest {
protected:
    void SetUp() override {
        // The fields go in as password, mail, name, the reverse of their reading order, so a loop
        // that merely followed the order of subviews would fail the tests.
        for (auto* field : {&password, &mail, &name}) {
            window->contentView()->addSubview(*field);
        }
        window->contentView()->addSubview(label);
        window->contentView()->addSubview(body);
        window->makeKeyAndOrderFront();
    }
    void TearDown() override {
        // The installed host outlives a single test unless it is replaced, so it is taken out here
        // before the base fixture tears down.
        FieldEditorHost::install(nullptr);
        InterfaceTest::TearDown();
    }
    // Static, because the member initializers below call it while the fixture is still being
    // constructed. The placeholder doubles as the name the tests find in their logs.
    static Ref<TextField> field(const std::string& name, Rect frame) {
        auto field = make<TextField>(frame);
        field->setPlaceholderString(name);
        return field;
    }
    // Both character strings are empty, so the window can tell the key only by its code and
    // modifiers.
    void press(unsigned short keyCode, std::uint64_t modifiers = 0) {
        window->sendEvent(Event::keyEvent(EventType::KeyDown, window, {"", "", keyCode, modifiers, false}));
    }

    Ref<Window> window = make<Window>(Rect{0, 0, 400, 300});
    // The y axis points up: the fields at y 250 form the top line and the one at y 200 the line
    // below it. Within a line, x decides: name at 10 comes before mail at 200.
    Ref<TextField> name = field("name", {10, 250, 150, 22});
    Ref<TextField> mail = field("mail", {200, 250, 150, 22});
    Ref<TextField> password = field("password", {200, 200, 150, 22});
    Ref<TextField> label = TextField::labelWithString("Password:");
    Ref<TextView> body = make<TextView>(Rect{10, 10, 380, 150});
};

TEST_F(KeyViewLoopTest, TabGoesDownTheWindowLineByLineAndAround) {
    // Puts the label on the password's line and to its left. It is still missing from the expected
    // list, so a label takes no place in the loop.
    label->setFrame({10, 200, 150, 22});
    EXPECT_EQ(KeyViewLoop::keyViews(window), (std::vector<Ref<View>>{name, mail, password, body}));
    window->makeFirstResponder(name);
    press(kKeyCodeTab);
    EXPECT_EQ(window->firstResponder(), mail);
    press(kKeyCodeTab);
    EXPECT_EQ(window->firstResponder(), password);
    press(kKeyCodeTab, kEventModifierFlagShift);
    EXPECT_EQ(window->firstResponder(), mail);

    window->makeFirstResponder(body);
    // Asks the loop directly instead of pressing Tab. The text view is last in the list, so the
    // view after it is name again, and the result reports that a view was selected.
    EXPECT_TRUE(KeyViewLoop::selectKeyViewFollowing(window, body, true));
    EXPECT_EQ(window->firstResponder(), name);
}

TEST_F(KeyViewLoopTest, HiddenDisabledAndReadOnlyViewsAreSkipped) {
    // Each of the three views drops out for a different reason, which leaves name alone in the
    // list.
    mail->setHidden(true);
    password->setEnabled(false);
    body->setEditable(false);
    EXPECT_EQ(KeyViewLoop::keyViews(window), (std::vector<Ref<View>>{name}));
}

TEST_F(KeyViewLoopTest, TabAndEscapeEndTheEditWithItsNotice) {
    std::vector<std::string> ended;
    // No sender is given, so notices from every control arrive here. The cast is unchecked and
    // relies on the sender being a text field.
    auto observer = NotificationCenter::defaultCenter().addObserver(
        kControlTextDidEndEditingNotification, nullptr, [&](const Notification& notice) {
            ended.push_back(std::static_pointer_cast<TextField>(notice.object)->placeholderString());
        });
    window->makeFirstResponder(name);
    name->userSetText("Ann");
    press(kKeyCodeEscape);
    EXPECT_EQ(ended, std::vector<std::string>{"name"});
    EXPECT_EQ(window->firstResponder(), name);  // Escape keeps the focus
    // Escape has already ended the first edit, so a new change is made to give Tab an edit of its
    // own to end. That accounts for the second "name"; mail gets the focus without adding a
    // notice.
    name->userSetText("Anna");
    press(kKeyCodeTab);
    EXPECT_EQ(ended, (std::vector<std::string>{"name", "name"}));
    EXPECT_EQ(window->firstResponder(), mail);
    // The observer's lambda holds a reference to the local vector, so it has to go before the
    // vector does.
    NotificationCenter::defaultCenter().removeObserver(observer);
}

TEST_F(KeyViewLoopTest, APresentersEditorIsLentFromFocusToResign) {
    RecordingHost host;
    FieldEditorHost::install(&host);
    window->makeFirstResponder(name);
    press(kKeyCodeTab);
    window->makeFirstResponder(body);
    // Gives up the focus with no successor, so that the text view's edit ends too. In the log each
    // "end" stands before the next "begin": two editors are never lent at once.
    window->makeFirstResponder(nullptr);
    EXPECT_EQ(host.log, (std::vector<std::string>{"begin name", "end name", "begin mail", "end mail",
                                                  "begin text view", "end text view"}));
}

// Counts the actions it receives, by name of the sending button.
class Presses : public Object, public ActionTarget {
public:
    // The cast also accepts the pop-up button, whose title is its selected item. That is why the
    // log below contains "Web" and "Password".
    Presses() {
        registerAction("press:", [this](const Ref<Object>& sender) {
            if (auto button = std::dynamic_pointer_cast<Button>(sender)) {
                log.push_back(button->title());
            }
        });
    }
    std::vector<std::string> log;
};

// A form below the fields: a check box and a pop-up on one line, a table, two tabs and a
// push button at the bottom.
class KeyboardControlsTest : public KeyViewLoopTest {
protected:
    void SetUp() override {
        KeyViewLoopTest::SetUp();
        check->setFrame({10, 170, 100, 22});
        popUp->setFrame({200, 170, 100, 22});
        popUp->addItemsWithTitles({"Password", "Web"});
        popUp->setTarget(presses);
        popUp->setAction("press:");
        table->setFrame({10, 60, 380, 100});
        // The role is what marks these two plain buttons as tabs; the arrow keys move between them
        // in the test below.
        for (const auto& tab : {first, second}) {
            Accessibility::setRole(tab, AccessibilityRole::Tab);
        }
        first->setFrame({10, 30, 80, 22});
        second->setFrame({100, 30, 80, 22});
        send->setFrame({300, 0, 80, 22});
        // Again the reverse of the expected order, so that position alone can explain the
        // resulting loop.
        for (const auto& view : std::vector<Ref<View>>{send, second, first, table, popUp, check}) {
            window->contentView()->addSubview(view);
        }
        // The text view spans y 10 to 160 and would lie over the table and the tabs.
        body->removeFromSuperview();
    }

    // Must be declared before the buttons: members are initialized in this order, and the buttons
    // take it as their target.
    Ref<Presses> presses = make<Presses>();
    Ref<Button> check = Button::checkboxWithTitle("Remember", presses, "press:");
    Ref<PopUpButton> popUp = make<PopUpButton>();
    Ref<TableView> table = make<TableView>();
    Ref<Button> first = Button::buttonWithTitle("Inbox", presses, "press:");
    Ref<Button> second = Button::buttonWithTitle("Sent", presses, "press:");
    Ref<Button> send = Button::buttonWithTitle("Send", presses, "press:");
};

TEST_F(KeyboardControlsTest, TabReachesEveryControlAndSpaceAndArrowsOperateIt) {
    EXPECT_EQ(KeyViewLoop::keyViews(window),
              (std::vector<Ref<View>>{name, mail, password, check, popUp, table, first, second, send}));
    // From the window itself, as when nothing has the focus yet, Tab starts at the top.
    window->makeFirstResponder(nullptr);
    press(kKeyCodeTab);
    EXPECT_EQ(window->firstResponder(), name);
    window->makeFirstResponder(check);
    press(kKeyCodeTab);
    EXPECT_EQ(window->firstResponder(), popUp);
    press(kKeyCodeTab, kEventModifierFlagShift);
    EXPECT_EQ(window->firstResponder(), check);

    press(kKeyCodeSpace);
    EXPECT_EQ(check->state(), kControlStateValueOn);
    EXPECT_EQ(presses->log, std::vector<std::string>{"Remember"});

    window->makeFirstResponder(popUp);
    // An arrow key changes the selection and sends the action at once, so this logs "Web". The
    // second press finds no further item and logs nothing.
    press(kKeyCodeDownArrow);
    EXPECT_EQ(popUp->titleOfSelectedItem(), "Web");
    press(kKeyCodeDownArrow);  // past the last item nothing changes
    EXPECT_EQ(popUp->titleOfSelectedItem(), "Web");
    press(kKeyCodeUpArrow);
    EXPECT_EQ(popUp->titleOfSelectedItem(), "Password");

    window->makeFirstResponder(first);
    // Moving to a tab also presses it: the log gains "Sent" here and "Inbox" when the focus wraps
    // around.
    press(kKeyCodeRightArrow);
    EXPECT_EQ(window->firstResponder(), second);
    press(kKeyCodeRightArrow);  // around to the first tab
    EXPECT_EQ(window->firstResponder(), first);
    window->makeFirstResponder(send);
    press(kKeyCodeSpace);
    EXPECT_EQ(presses->log, (std::vector<std::string>{"Remember", "Web", "Password", "Sent", "Inbox", "Send"}));
}

TEST_F(KeyboardControlsTest, DisabledControlsAreSkipped) {
    check->setEnabled(false);
    popUp->setEnabled(false);
    send->setHidden(true);
    EXPECT_EQ(KeyViewLoop::keyViews(window), (std::vector<Ref<View>>{name, mail, password, table, first, second}));
}

}  // namespace
