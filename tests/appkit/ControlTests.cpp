/*
 * Tests buttons, text fields, pop-up buttons, date pickers and token fields by acting as the user
 * would and looking at what reaches the target and the delegate. Controls send their actions
 * through the shared application, here a subclass that notes each action before passing it on, and
 * the target keeps the senders it hears from. The recurring rule is that changes made by the user
 * send actions or notices while the same changes made in code do not. The fixtures build on one
 * another: the text and token field fixtures first run the common SetUp, then attach their own
 * delegate.
 */
#include <chrono>
#include <string>
#include <vector>

#include "AppKitTestSupport.h"
#include "appkit/Button.h"
#include "appkit/DatePicker.h"
#include "appkit/Event.h"
#include "appkit/PopUpButton.h"
#include "appkit/TextField.h"
#include "appkit/TextView.h"
#include "appkit/TokenField.h"
#include "appkit/TokenText.h"
#include "appkit/Window.h"
#include "foundation/NotificationCenter.h"

using namespace kit;
using kit::testing::InterfaceTest;

namespace {

// An application that watches every action, as an application class of a host may.
class WatchingApplication : public Application {
public:
    std::vector<std::string> sent;
    // Notes the action and then hands it to the base class, which does the delivery. Without that
    // call the target would hear nothing.
    bool sendAction(const std::string& action, const Ref<Object>& target, const Ref<Object>& sender) override {
        sent.push_back(action);
        return Application::sendAction(action, target, sender);
    }
};

class Target : public Object, public ActionTarget {
public:
    std::vector<Ref<Object>> senders;
    Target() {
        // Actions are found by name, so this string has to match the one the tests give their
        // controls. The handler holds a plain pointer to this target and is valid only as long as
        // the target lives.
        registerAction("act:", [this](const Ref<Object>& sender) { senders.push_back(sender); });
    }
};

class ControlTest : public InterfaceTest {
protected:
    // Has to run before any control is clicked, since the actions are counted on this application.
    void SetUp() override { Application::setShared(application); }
    Ref<WatchingApplication> application = make<WatchingApplication>();
    Ref<Target> target = make<Target>();
};

TEST_F(ControlTest, ClickChangesTheStateOfStatefulButtonsThenSendsTheActionThroughTheApplication) {
    struct Case {
        ButtonType type;
        bool mixed;
        std::vector<ControlStateValue> statesAfterClicks;
    };
    // Each row lists the state after every click, starting from off. A momentary button stays at
    // 0, a switch alternates, a switch with mixed state goes 1, -1, 0, and a radio button stays on
    // when clicked again.
    const Case cases[] = {
        {kButtonTypeMomentaryPushIn, false, {0, 0}},
        {kButtonTypeSwitch, false, {1, 0, 1}},
        {kButtonTypeSwitch, true, {1, -1, 0}},
        {kButtonTypeRadio, false, {1, 1}},
    };
    for (const auto& c : cases) {
        auto button = Button::buttonWithTitle("B", target, "act:");
        button->setButtonType(c.type);
        button->setAllowsMixedState(c.mixed);
        for (auto expected : c.statesAfterClicks) {
            button->performClick(nullptr);
            EXPECT_EQ(button->state(), expected) << "type " << c.type;
        }
        EXPECT_EQ(target->senders.size(), c.statesAfterClicks.size());
        EXPECT_EQ(target->senders.back(), button);
        // The target is shared by all rows, so the list is emptied to let the next row count from
        // zero.
        target->senders.clear();
    }
    // Two, three, three and two clicks make 10. Clicks that leave the state as it was are counted
    // as well.
    EXPECT_EQ(application->sent.size(), 10u);
}

TEST_F(ControlTest, DisabledButtonIgnoresClicks) {
    auto button = Button::checkboxWithTitle("B", target, "act:");
    button->setEnabled(false);
    // A click made in code is refused just like a user's: the state stays off and no action goes
    // out.
    button->performClick(nullptr);
    EXPECT_EQ(button->state(), kControlStateValueOff);
    EXPECT_TRUE(target->senders.empty());
}

TEST_F(ControlTest, ReturnPressesTheDefaultButtonAndKeyEquivalentsNeedTheirModifiers) {
    auto window = make<Window>(Rect{0, 0, 300, 200});
    auto ok = Button::buttonWithTitle("OK", target, "act:");
    auto other = Button::buttonWithTitle("Other", target, "act:");
    other->setKeyEquivalent("o");
    other->setKeyEquivalentModifierMask(kEventModifierFlagCommand);
    window->contentView()->addSubview(ok);
    window->contentView()->addSubview(other);
    // The window takes the button's cell, not the button, yet the sender that arrives is the
    // button.
    window->setDefaultButtonCell(ok->buttonCell());

    window->sendEvent(Event::keyEvent(EventType::KeyDown, window, {"\r", "", kKeyCodeReturn, 0, false}));
    // Without Command this key matches neither button. Only the Return before it and the Command
    // key after it reach the target, which gives two senders.
    window->sendEvent(Event::keyEvent(EventType::KeyDown, window, {"o", "", 31, 0, false}));
    window->sendEvent(Event::keyEvent(EventType::KeyDown, window, {"o", "", 31, kEventModifierFlagCommand, false}));
    ASSERT_EQ(target->senders.size(), 2u);
    EXPECT_EQ(target->senders[0], ok);
    EXPECT_EQ(target->senders[1], other);
}

TEST_F(ControlTest, MouseDownOnAButtonClicksIt) {
    auto window = make<Window>(Rect{0, 0, 300, 200});
    auto button = Button::checkboxWithTitle("Check", target, "act:");
    button->setFrame({10, 10, 80, 20});
    window->contentView()->addSubview(button);
    // The point lies within the button, which covers 10 to 90 across and 10 to 30 up. The press
    // alone completes the click here, as no mouse up is sent.
    window->sendEvent(Event::mouseEvent(EventType::LeftMouseDown, window, {{20, 15}}));
    EXPECT_EQ(button->state(), kControlStateValueOn);
    EXPECT_EQ(target->senders.size(), 1u);
    EXPECT_EQ(application->currentEvent(), nullptr);  // only while the event is dispatched
}

TEST_F(ControlTest, DrawingGoesThroughTheCellsTitleAndImageSteps) {
    // Changes nothing but the place of the title. If drawing worked out the rectangle without
    // asking the cell, the text would stay at the origin.
    struct MovingCell : ButtonCell {
        Rect titleRectForBounds(const Rect& bounds) const override { return bounds.offsetBy(5, 7); }
    };
    auto button = Button::buttonWithTitle("Go", nullptr, "");
    button->setFrame({0, 0, 50, 20});
    button->setCell(make<MovingCell>());
    // Set again after the swap, so the check does not depend on the old cell's title carrying over
    // to the new one.
    button->setTitle("Go");
    button->display();
    const auto& commands = button->lastDrawing()->commands();
    auto text = std::find_if(commands.begin(), commands.end(),
                             [](const auto& c) { return c.kind == GraphicsContext::CommandKind::DrawText; });
    // Stops the test when no text was drawn, since the lines below read through the iterator.
    ASSERT_NE(text, commands.end());
    EXPECT_EQ(text->text, "Go");
    // The bounds {0, 0, 50, 20} moved by 5 and 7. The size is unchanged.
    EXPECT_EQ(text->rect, (Rect{5, 7, 50, 20}));
}

class TextFieldTest : public ControlTest {
protected:
    // Writes notices and commands into one list, so the tests can check their order against each
    // other.
    struct Recorder : TextFieldDelegate {
        std::vector<std::string> log;
        bool handleReturn = false;
        void controlTextDidBeginEditing(const Notification&) override { log.push_back("begin"); }
        void controlTextDidChange(const Notification& n) override {
            // The cast is unchecked. It holds because this recorder is the delegate of a text
            // field and nothing else.
            log.push_back("change " + std::static_pointer_cast<TextField>(n.object)->stringValue());
        }
        void controlTextDidEndEditing(const Notification&) override { log.push_back("end"); }
        bool controlTextViewDoCommandBySelector(const Ref<Control>&, const Ref<TextView>&,
                                                const std::string& command) override {
            log.push_back(command);
            // True tells the field that the command is dealt with, which holds back the field's
            // own handling of Return.
            return handleReturn;
        }
    };
    void SetUp() override {
        // The common SetUp comes first so that the shared application is in place before the
        // window becomes key.
        ControlTest::SetUp();
        field->setDelegate(recorder);
        field->setTarget(target);
        field->setAction("act:");
        window->contentView()->addSubview(field);
        window->makeKeyAndOrderFront();
    }
    // Fixture members are built before SetUp runs, so the window and the field exist before this
    // application becomes the shared one.
    Ref<Window> window = make<Window>(Rect{0, 0, 300, 200});
    Ref<TextField> field = make<TextField>(Rect{10, 10, 200, 22});
    Ref<Recorder> recorder = std::make_shared<Recorder>();
};

TEST_F(TextFieldTest, UserEditsPostBeginChangesAndEndAndReturnSendsTheAction) {
    field->setStringValue("set in code");  // no notice
    field->userSetText("a");
    field->userSetText("ab");
    // Return is offered to the delegate first. As it declines, the edit ends and the action is
    // sent once. "begin" appears a single time although the text changed twice.
    field->userCommit();
    EXPECT_EQ(recorder->log,
              (std::vector<std::string>{"begin", "change a", "change ab", "insertNewline:", "end"}));
    EXPECT_EQ(target->senders.size(), 1u);
}

TEST_F(TextFieldTest, DelegateThatHandlesReturnKeepsTheActionBack) {
    recorder->handleReturn = true;
    field->userSetText("x");
    field->userCommit();
    EXPECT_TRUE(target->senders.empty());
    // The command is the last entry, so no "end" followed it: a handled Return leaves the edit
    // open.
    EXPECT_EQ(recorder->log.back(), "insertNewline:");
}

TEST_F(TextFieldTest, TypingIntoTheFocusedFieldGoesThroughTheFieldEditor) {
    // The editor exists only while the field has the focus, so the rest of the test has no meaning
    // if this fails.
    ASSERT_TRUE(window->makeFirstResponder(field));
    ASSERT_NE(field->currentEditor(), nullptr);
    // The events go to the window, not to the field. Each key has to pass through the editor and
    // also reach the field's own value before the edit ends.
    window->sendEvent(Event::keyEvent(EventType::KeyDown, window, {"h", "", 4, 0, false}));
    window->sendEvent(Event::keyEvent(EventType::KeyDown, window, {"i", "", 34, 0, false}));
    EXPECT_EQ(field->stringValue(), "hi");
    EXPECT_EQ(field->currentEditor()->string(), "hi");
    window->makeFirstResponder(nullptr);  // leaving the field ends the edit
    EXPECT_EQ(recorder->log.back(), "end");
    EXPECT_EQ(field->currentEditor(), nullptr);
}

TEST_F(TextFieldTest, NoticesReachObserversOfTheField) {
    int changes = 0;
    // The field is given as the object to watch, so notices from other controls would not be
    // counted.
    auto token = NotificationCenter::defaultCenter().addObserver(
        kControlTextDidChangeNotification, field.get(), [&](const Notification& n) {
            ++changes;
            // The notice carries the field editor along, even though the test never gave the field
            // the focus itself.
            EXPECT_NE(n.value<Ref<TextView>>(kFieldEditorKey), nullptr);
        });
    field->userSetText("z");
    // The observer refers to a local counter and the center outlives the test, so it is removed
    // before returning.
    NotificationCenter::defaultCenter().removeObserver(token);
    EXPECT_EQ(changes, 1);
}

TEST_F(ControlTest, LabelIsNeitherEditableNorSelectable) {
    auto label = TextField::labelWithString("Label");
    EXPECT_FALSE(label->isEditable());
    EXPECT_FALSE(label->isSelectable());
    EXPECT_FALSE(label->isBezeled());
    EXPECT_FALSE(label->acceptsFirstResponder());
    // Text typed by a user is refused by a field that is not editable, so the old value remains.
    label->userSetText("changed");
    EXPECT_EQ(label->stringValue(), "Label");
}

TEST_F(ControlTest, PopUpButtonKeepsItsItemsAndSelection) {
    auto popUp = make<PopUpButton>();
    popUp->setTarget(target);
    popUp->setAction("act:");
    popUp->addItemsWithTitles({"a", "b", "c", "d", "e"});
    // Adding items to an empty button selects the first one without any call to select it.
    EXPECT_EQ(popUp->indexOfSelectedItem(), 0);
    popUp->removeAllItems();
    popUp->addItemsWithTitles({"one", "two", "three"});
    EXPECT_EQ(popUp->itemTitles(), (std::vector<std::string>{"one", "two", "three"}));
    popUp->selectItemAtIndex(2);
    EXPECT_EQ(popUp->title(), "three");
    // The selected item is also marked on, so the list and the title agree.
    EXPECT_EQ(popUp->itemAtIndex(2)->state(), kControlStateValueOn);
    EXPECT_TRUE(target->senders.empty());  // selecting in code sends nothing
    popUp->userSelectItemAtIndex(1);
    EXPECT_EQ(popUp->titleOfSelectedItem(), "two");
    EXPECT_EQ(target->senders.size(), 1u);
    // The selection follows the item, not the index: "two" moves from index 1 to 0 and stays
    // selected.
    popUp->removeItemAtIndex(0);
    EXPECT_EQ(popUp->titleOfSelectedItem(), "two");
}

TEST_F(ControlTest, DatePickerKeepsDatesWithinItsBoundsAndOffersPicksToItsDelegate) {
    using namespace std::chrono;
    struct Validator : DatePickerCellDelegate {
        std::vector<system_clock::time_point> proposed;
        // The date comes by reference, so a delegate could change it. This one only records what
        // it was offered.
        void datePickerCellValidateProposedDateValue(const Ref<DatePickerCell>&, system_clock::time_point& date,
                                                     double&) override {
            proposed.push_back(date);
        }
    };
    auto picker = make<DatePicker>();
    auto validator = std::make_shared<Validator>();
    picker->setDelegate(validator);
    picker->setTarget(target);
    picker->setAction("act:");
    // A whole number of days after the clock's epoch, so the test does not depend on the current
    // time.
    auto day = system_clock::time_point{} + hours(24 * 20000);
    picker->setMinDate(day);
    picker->setMaxDate(day + hours(48));
    // One hour too early, so it is raised to the minimum. The delegate is not asked about dates
    // set in code.
    picker->setDateValue(day - hours(1));
    EXPECT_EQ(picker->dateValue(), day);
    EXPECT_TRUE(validator->proposed.empty());

    // The pick is cut to the maximum before the delegate sees it: 100 hours become 48, and 48 is
    // what it is offered.
    picker->userPickDate(day + hours(100));
    EXPECT_EQ(picker->dateValue(), day + hours(48));
    ASSERT_EQ(validator->proposed.size(), 1u);
    EXPECT_EQ(validator->proposed[0], day + hours(48));
    EXPECT_EQ(target->senders.size(), 1u);
}

class TokenFieldTest : public ControlTest {
protected:
    struct Person : Object {
        explicit Person(std::string n) : name(std::move(n)) {}
        std::string name;
    };
    // Stands for a host that accepts people only. Text with an @ becomes a Person, which is shown
    // by its name, and other objects are turned away when they are about to be added.
    struct Tokenizer : TokenFieldDelegate {
        std::vector<std::string> log;
        std::size_t maximum = 2;
        std::optional<std::vector<std::string>> tokenFieldCompletionsForSubstring(const Ref<TokenField>&,
                                                                                  const std::string& s, long,
                                                                                  long& selected) override {
            selected = 0;
            return std::vector<std::string>{s + "1", s + "2"};
        }
        Ref<Object> tokenFieldRepresentedObjectForEditingString(const Ref<TokenField>&, const std::string& s) override {
            return s.find('@') == std::string::npos ? nullptr : make<Person>(s);
        }
        std::optional<std::string> tokenFieldDisplayStringForRepresentedObject(const Ref<TokenField>&,
                                                                               const Ref<Object>& o) override {
            auto p = std::dynamic_pointer_cast<Person>(o);
            return p ? std::optional<std::string>(p->name) : std::nullopt;
        }
        std::optional<std::vector<Ref<Object>>> tokenFieldShouldAddObjects(const Ref<TokenField>& field,
                                                                           const std::vector<Ref<Object>>& objects,
                                                                           long index) override {
            std::vector<Ref<Object>> kept;
            for (const auto& o : objects) {
                // The index is where the new tokens would go, and the ones kept so far count on
                // top of it. With one token present, b@x passes as 1 + 0 < 2 and c@x fails as 1 +
                // 1 is not below 2.
                if (std::dynamic_pointer_cast<Person>(o) && std::size_t(index) + kept.size() < maximum) {
                    kept.push_back(o);
                }
            }
            return kept;
        }
        void controlTextDidChange(const Notification&) override { log.push_back("change"); }
    };
    void SetUp() override {
        ControlTest::SetUp();
        field->setDelegate(tokenizer);
    }
    Ref<TokenField> field = make<TokenField>();
    Ref<Tokenizer> tokenizer = std::make_shared<Tokenizer>();
};

TEST_F(TokenFieldTest, DelegateCompletesTurnsTextIntoObjectsAndDecidesWhatIsAdded) {
    auto completions = field->userRequestCompletions("jo");
    EXPECT_EQ(completions.texts, (std::vector<std::string>{"jo1", "jo2"}));
    EXPECT_EQ(completions.selectedIndex, 0);

    field->userTypeToken("no address");  // the delegate keeps non-people out
    EXPECT_TRUE(field->objectValue().empty());
    field->userTypeToken("a@x");
    field->userAddTokens({make<Person>("b@x"), make<Person>("c@x")});  // the field holds two at most
    EXPECT_EQ(field->stringValue(), "a@x, b@x");
    EXPECT_EQ(tokenizer->log.size(), 3u);

    // Removal by the user posts one more change, which takes the log from three entries to four.
    field->userRemoveTokenAtIndex(0);
    EXPECT_EQ(field->stringValue(), "b@x");
    field->setObjectValue({});
    EXPECT_EQ(tokenizer->log.size(), 4u);  // setting in code posts nothing
}

// With no delegate to ask, the text itself becomes the token and there is no menu to offer for it.
TEST_F(TokenFieldTest, WithoutADelegateTypedTextBecomesATextToken) {
    auto plain = make<TokenField>();
    plain->userTypeToken("word");
    // Has to hold before the first token is read below.
    ASSERT_EQ(plain->objectValue().size(), 1u);
    EXPECT_EQ(std::dynamic_pointer_cast<TokenText>(plain->objectValue()[0])->text(), "word");
    EXPECT_EQ(plain->menuForTokenAtIndex(0), nullptr);
}

}  // namespace
