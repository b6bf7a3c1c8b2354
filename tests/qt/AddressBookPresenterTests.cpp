/*
 * Drives a recipient token field and a contact picker with simulated keys and clicks, then
 * compares what Qt shows with what the model receives. The fixture puts the field and a button in
 * one window, and a test starts editing by showing that window and making the field first
 * responder. Completions and token menus come from the field's delegate, while picked addresses
 * arrive at a second delegate; both delegates record what they get in plain vectors that the tests
 * read. Pop-ups may appear after the event that asks for them, so the tests wait for them instead
 * of looking at once.
 */
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QCompleter>
#include <QContextMenuEvent>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QWidgetAction>
#include <fstream>

#include "MenuTestSupport.h"
#include "appkit/ActionTarget.h"
#include "appkit/Button.h"
#include "appkit/ContactPicker.h"
#include "appkit/Menu.h"
#include "appkit/Popover.h"
#include "appkit/TokenField.h"
#include "qt/QtFieldEditor.h"
#include "qt/QtTokenEditor.h"

namespace kit::qt::testing {
namespace {

// A recipient field's delegate, as the compose window's: completes from two people, and
// gives each token a menu of its addresses with check boxes and a "Done" item.
class Recipients : public Object, public TokenFieldDelegate, public ActionTarget {
public:
    Recipients() {
        registerAction("toggle:", [this](const Ref<Object>& sender) {
            auto box = std::dynamic_pointer_cast<Button>(sender);
            toggled.push_back(box ? box->title() + (box->state() == kControlStateValueOn ? " on" : " off") : "?");
        });
        // The sender has to be the menu item itself, since the menu to close is found through it.
        // With another sender, or an item in no menu, the action does nothing.
        registerAction("done:", [](const Ref<Object>& sender) {
            auto item = std::dynamic_pointer_cast<MenuItem>(sender);
            if (auto menu = item ? item->menu() : nullptr) {
                menu->cancelTracking();
            }
        });
    }
    // Matches by case-sensitive prefix: "Jo" finds both people, "Joa" only Joan Baker. The first
    // match is selected, and -1 stands for no selection when nothing matches.
    std::optional<std::vector<std::string>> tokenFieldCompletionsForSubstring(const Ref<TokenField>&,
                                                                              const std::string& substring, long,
                                                                              long& selected) override {
        std::vector<std::string> found;
        for (const char* person : {"John Smith — john@example.com", "Joan Baker — joan@example.com"}) {
            if (std::string(person).starts_with(substring)) {
                found.push_back(person);
            }
        }
        selected = found.empty() ? -1 : 0;
        return found;
    }
    bool tokenFieldHasMenuForRepresentedObject(const Ref<TokenField>&, const Ref<Object>&) override { return true; }
    Ref<Menu> tokenFieldMenuForRepresentedObject(const Ref<TokenField>&, const Ref<Object>&) override {
        auto menu = make<Menu>();
        auto header = menu->addItemWithTitle("Recipients", "");
        header->setEnabled(false);
        auto bar = make<MenuItem>();
        bar->setView(make<View>(Rect{0, 0, 200, 5}));
        menu->addItem(bar);
        for (const char* address : {"john@example.com", "js@work.example.com"}) {
            auto row = make<View>(Rect{0, 0, 200, 22});
            // The target is this delegate, so a click on the box runs the "toggle:" action
            // registered in the constructor.
            auto box = Button::checkboxWithTitle(address, sharedAs<Object>(), "toggle:");
            box->setState(std::string(address) == "john@example.com" ? kControlStateValueOn : kControlStateValueOff);
            row->addSubview(box);
            auto item = make<MenuItem>();
            item->setView(row);
            menu->addItem(item);
        }
        auto done = menu->addItemWithTitle("Done", "done:");
        done->setTarget(sharedAs<Object>());
        return menu;
    }
    std::vector<std::string> toggled;
};

// Takes the address the user picks in the contact picker.
class PickedAddresses : public Object, public ContactPickerDelegate {
public:
    void contactPickerDidSelectContactProperty(const Ref<ContactPicker>&, const ContactProperty& property) override {
        picked.push_back(property.value);
    }
    std::vector<std::string> picked;
};

class AddressBookPresenterTest : public MenuTest {
protected:
    // The button still has no frame here; each test gives it one before the window is shown.
    void SetUp() override {
        to->setDelegate(recipients);
        window->contentView()->addSubview(to);
        window->contentView()->addSubview(add);
    }
    // Shows the window first and then makes the field first responder, so that the shared field
    // editor has a field to edit; the flush lets the presenter act on the change before the editor
    // is asked for. The result is null when the current editor is not a token editor, so callers
    // assert it before typing.
    QtTokenEditor* editTo() {
        show(window);
        window->makeFirstResponder(to);
        presenter().flushFrame();
        return dynamic_cast<QtTokenEditor*>(QtFieldEditor::shared()->currentEditor());
    }

    Ref<Recipients> recipients = make<Recipients>();
    Ref<Window> window = make<Window>(Rect{100, 100, 400, 200});
    Ref<TokenField> to = make<TokenField>(Rect{20, 150, 320, 24});
    Ref<Button> add = Button::buttonWithTitle("+", nullptr, "");
};

TEST_F(AddressBookPresenterTest, TypingOffersTheFieldsCompletionsAndChoosingOneMakesItAToken) {
    add->setFrame(Rect{350, 150, 30, 24});
    auto* edit = editTo();
    ASSERT_TRUE(edit);
    // "Jo" begins both names, hence the two rows expected below.
    QTest::keyClicks(edit, "Jo");
    QAbstractItemView* list = edit->completer()->popup();
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->isVisible(); }, 5000));
    EXPECT_EQ(list->model()->rowCount(), 2);
    EXPECT_EQ(list->currentIndex().row(), 0);  // the first completion is preselected
    saveScreenshot(list->window(), "token-completions");
    // The user narrows the text and takes the one left with Return.
    QTest::keyClicks(list, "a");
    // The text is now "Joa", which John Smith no longer matches. Waiting for the single row
    // matters, as Return pressed too early could take the row selected before.
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->model()->rowCount() == 1; }, 5000));
    QTest::keyClick(list, Qt::Key_Return);
    ASSERT_EQ(to->objectValue().size(), 1u);
    EXPECT_EQ(to->stringValue(), "Joan Baker — joan@example.com");
    EXPECT_FALSE(list->isVisible());
}

TEST_F(AddressBookPresenterTest, AContextClickOnATokenOpensItsMenuOfAddressesWithCheckBoxesAndDone) {
    add->setFrame(Rect{350, 150, 30, 24});
    auto* edit = editTo();
    ASSERT_TRUE(edit);
    // The comma ends the address and turns it into a token, which gives the click below something
    // to land on.
    QTest::keyClicks(edit, "ann@example.com,");
    ASSERT_EQ(to->objectValue().size(), 1u);
    // Ten pixels from the left edge at half height falls on the first token. The event needs the
    // same point twice, in the editor's coordinates and in the screen's.
    QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(10, edit->height() / 2),
                            edit->mapToGlobal(QPoint(10, edit->height() / 2)));
    QApplication::sendEvent(edit, &click);
    ASSERT_TRUE(QTest::qWaitFor([] { return openMenu() != nullptr; }, 5000));
    QMenu* shown = openMenu();
    saveScreenshot(shown, "token-menu");
    QList<QCheckBox*> boxes;
    for (auto* action : shown->actions()) {
        // A row holding a check box reaches Qt as a widget action with a QCheckBox as its default
        // widget. The header, the bar and "Done" fail this cast, which leaves the two address
        // boxes in menu order.
        if (auto* row = qobject_cast<QWidgetAction*>(action)) {
            boxes << qobject_cast<QCheckBox*>(row->defaultWidget());
        }
    }
    ASSERT_EQ(boxes.size(), 2);
    EXPECT_EQ(boxes[0]->text(), "john@example.com");
    EXPECT_TRUE(boxes[0]->isChecked());
    EXPECT_FALSE(boxes[1]->isChecked());
    EXPECT_EQ(shown->actions().size(), 5);  // header, bar, two addresses, Done
    EXPECT_TRUE(shown->actions()[1]->isSeparator());
    // Ticking an address clicks the model's check box and leaves the menu open.
    QTest::mouseClick(boxes[1], Qt::LeftButton, Qt::NoModifier, QPoint(8, boxes[1]->height() / 2));
    // The text was put together from the model's button, so it shows that the click reached the
    // model and that the state had changed before the action was sent.
    EXPECT_EQ(recipients->toggled, std::vector<std::string>{"js@work.example.com on"});
    EXPECT_TRUE(shown->isVisible());
    // "Done" runs the delegate's "done:" action, which cancels the tracking; both Qt's menu and
    // the model's tracking menu must then be gone.
    choose(shown, actionTitled(shown, "Done"));
    EXPECT_TRUE(QTest::qWaitFor([] { return openMenu() == nullptr; }, 5000));
    EXPECT_FALSE(Menu::trackingMenu());
}

TEST_F(AddressBookPresenterTest, ThePickerIsAPopUpBelowItsButtonAndAPickedAddressReachesItsDelegate) {
    QTemporaryDir data;
    ASSERT_TRUE(data.isValid());
    // The folder has to exist first, because opening an ofstream does not create directories.
    QDir(data.path()).mkpath("contacts");
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the picker reads it. The two cards hold three addresses between them.
    std::ofstream(data.path().toStdString() + "/contacts/book.vcf")
        << "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Smith;John;;;\r\nFN:John Smith\r\nEMAIL:john@example.com\r\n"
           "EMAIL:js@work.example.com\r\nEND:VCARD\r\n"
           "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Baker;Joan;;;\r\nFN:Joan Baker\r\nEMAIL:joan@example.com\r\nEND:VCARD\r\n";
    // The variable belongs to the whole process, so its value is kept for the end of the test. The
    // new one is set before the picker is made, so that the picker finds the contacts written
    // above.
    const QByteArray previous = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", data.path().toUtf8());
    add->setFrame(Rect{350, 150, 30, 24});
    window->setFrameOrigin(Point{100, 500});  // high enough on the screen for the pop-up below
    auto* widget = show(window);
    auto picker = make<ContactPicker>();
    auto delegate = make<PickedAddresses>();
    picker->setDelegate(delegate);
    // The view's y axis points up, so the minimum y edge is the button's lower one.
    picker->showRelativeToRect(add->frame(), window->contentView(), kRectEdgeMinY);
    ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; }, 5000));
    QWidget* popUp = QApplication::activePopupWidget();
    // Where the model asked it to point: the button's frame in its superview.
    const QRect button = presenter().rectInWidget(window->contentView(), add->frame());
    // Just below the button (the offscreen platform's frame margins aside).
    const QPoint below = widget->mapToGlobal(button.bottomLeft()) + QPoint(0, 1);
    // QRect::bottomLeft() is still the last row inside the button, hence the one pixel added
    // above. The horizontal and vertical distances together may come to at most 4 pixels.
    EXPECT_LE((popUp->frameGeometry().topLeft() - below).manhattanLength(), 4) << "not just below the button";
    auto* rows = popUp->findChild<QListWidget*>();
    ASSERT_TRUE(rows);
    // There is one row for each address, not for each person: two for John Smith and one for Joan
    // Baker.
    EXPECT_EQ(rows->count(), 3);
    EXPECT_EQ(rows->item(0)->text(), "John Smith <john@example.com>");
    saveScreenshot(popUp, "contact-picker");
    // Typing narrows the rows; Return picks the first one left.
    QTest::keyClicks(popUp->findChild<QLineEdit*>(), "work");
    QTest::keyClick(popUp->findChild<QLineEdit*>(), Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !delegate->picked.empty(); }, 5000));
    EXPECT_EQ(delegate->picked, std::vector<std::string>{"js@work.example.com"});
    // Picking an address also closes the picker, without the test asking for it.
    EXPECT_FALSE(picker->isShown());
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    qputenv("XDG_DATA_HOME", previous);
}

}  // namespace
}  // namespace kit::qt::testing
