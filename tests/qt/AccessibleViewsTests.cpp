/*
 * Shows a sign-in form in a real widget and examines it as a screen reader would, through Qt's
 * accessibility interfaces. The tests read the tree of objects, drive controls through their
 * actions, and record the events sent when something changes. Changes are made on the kit views,
 * and flushing a frame lets the accessible side catch up before the recorded events are examined.
 * The recorder is a global list that must be cleared between steps, or events of an earlier step
 * would satisfy a later check.
 */
#include <QAccessible>
#include <QTest>
#include <string>
#include <vector>

#include "PresenterTestSupport.h"
#include "appkit/Accessibility.h"
#include "appkit/AccessibilityAnnouncement.h"
#include "appkit/ActionTarget.h"
#include "appkit/Button.h"
#include "appkit/Image.h"
#include "appkit/PopUpButton.h"
#include "appkit/ProgressIndicator.h"
#include "appkit/ScrollView.h"
#include "appkit/SecureTextField.h"
#include "appkit/TableCellView.h"
#include "appkit/TableView.h"
#include "appkit/TextField.h"
#include "qt/QtFieldEditor.h"
#include "qt/accessibility/AccessibleViews.h"

namespace kit::qt::testing {
namespace {

// The target of the form's buttons. It logs the title of each sender in the order of the presses,
// so a test can check both what was pressed and that nothing else was.
class Presses : public Object, public ActionTarget {
public:
    Presses() {
        registerAction("press:", [this](const Ref<Object>& sender) {
            // Every sender has to be a Button: the result of the cast is used without a null
            // check.
            log.push_back(std::dynamic_pointer_cast<Button>(sender)->title());
        });
    }
    std::vector<std::string> log;
};

class Rows : public TableViewDataSource, public TableViewDelegate {
public:
    long numberOfRowsInTableView(const Ref<TableView>&) override { return count; }
    Ref<View> tableViewViewForTableColumn(const Ref<TableView>& table, const Ref<TableColumn>&, long row) override {
        auto cell = make<TableCellView>(Rect{0, 0, 380, 24});
        auto text = TextField::labelWithString("Link " + std::to_string(row));
        text->setFrame({4, 2, 300, 20});
        // The button has an image and an empty title, so its tool tip is the text left to name it;
        // the table test expects the name \"Delete\".
        auto remove = Button::buttonWithTitle("", nullptr, "");
        remove->setImage(Image::imageNamed(kImageNameStopProgressTemplate));
        remove->setToolTip("Delete");
        remove->setFrame({340, 2, 20, 20});
        cell->addSubview(text);
        cell->addSubview(remove);
        return cell;
    }
    // Set to the new number before the table is told of inserted or removed rows, so that its
    // answer already agrees with the change.
    long count = 100;
};

// A sign-in form with every kind of control, and a list of links below it.
struct FormScene {
    Ref<Window> window = make<Window>(Rect{0, 0, 400, 360});
    // The initializers of remember, add, cancel and signIn below use this member, and members are
    // initialized in the order of declaration, so it must stay above them.
    Ref<Presses> presses = make<Presses>();
    Ref<TextField> serverLabel = TextField::labelWithString("Server:");
    Ref<TextField> server = make<TextField>(Rect{80, 320, 300, 22});
    Ref<SecureTextField> password = make<SecureTextField>(Rect{80, 290, 300, 22});
    Ref<Button> remember = Button::checkboxWithTitle("Remember me", presses, "press:");
    Ref<PopUpButton> method = make<PopUpButton>(Rect{200, 260, 120, 22});
    Ref<Button> add = Button::buttonWithTitle("", presses, "press:");
    Ref<ProgressIndicator> progress = make<ProgressIndicator>(Rect{10, 230, 380, 12});
    Ref<Button> cancel = Button::buttonWithTitle("Cancel", presses, "press:");
    Ref<Button> signIn = Button::buttonWithTitle("Sign In", presses, "press:");
    // Only 100 high, which leaves most of the 100 rows out of sight; the table test depends on row
    // 80 having no views.
    Ref<ScrollView> scrollView = make<ScrollView>(Rect{10, 10, 380, 100});
    Ref<TableView> table = make<TableView>(Rect{0, 0, 380, 100});
    std::shared_ptr<Rows> rows = std::make_shared<Rows>();

    FormScene() {
        window->setTitle("Sign In");
        serverLabel->setFrame({10, 320, 60, 22});
        server->setStringValue("files.example.com");
        // Makes the label name the field: the field is then found as \"Server:\" and reports the
        // label as a relation.
        Accessibility::setTitleUIElement(server, serverLabel);
        password->setPlaceholderString("Password");
        password->setStringValue("secret");
        remember->setFrame({10, 260, 150, 22});
        method->addItemsWithTitles({"Password", "Web"});
        method->setToolTip("Sign-in method");
        add->setImage(Image::imageNamed(kImageNameCaution));
        add->setToolTip("Add recipient");
        add->setFrame({340, 260, 22, 22});
        progress->setIndeterminate(false);
        progress->setMaxValue(100);
        progress->setDoubleValue(40);
        cancel->setFrame({180, 120, 100, 30});
        cancel->setEnabled(false);
        signIn->setFrame({290, 120, 100, 30});
        table->addTableColumn(make<TableColumn>("Name"));
        table->setDataSource(rows);
        table->setDelegate(rows);
        scrollView->setDocumentView(table);
        // This order is the order of the accessible tree, and tests use its positions: 0 is the
        // label, 1 the server field, 6 the progress bar. The Tab walk follows it too. A control
        // put in the middle shifts those numbers.
        for (const auto& view : std::vector<Ref<View>>{serverLabel, server, password, remember, method, add, progress,
                                                       cancel, signIn, scrollView}) {
            window->contentView()->addSubview(view);
        }
        // Return now presses this button wherever the focus is among the plain controls, and the
        // tree marks it as default.
        window->setDefaultButtonCell(signIn->buttonCell());
        table->reloadData();
    }
};

// What an update handler heard: each event's type with its object's role and name.
struct Heard {
    QAccessible::Event type = QAccessible::Focus;
    QAccessible::Role role = QAccessible::NoRole;
    QString name;
    // Holds the new value of a ValueChanged event or the inserted text of a text event, and stays
    // empty for other types.
    QString value;
    QAccessible::State changed;
    // Whether the object offers the text interface, without which Qt's bridge drops text events.
    bool text = false;
};
// Global because Qt takes the update handler as a plain function pointer, which has no place for a
// fixture or a capture.
std::vector<Heard> heard;

// Copies everything out of the event at once: the event, and perhaps its object, will be gone by
// the time a test looks at the list. The object may be null, which leaves the role as NoRole and
// the name empty.
void listen(QAccessibleEvent* event) {
    auto* object = event->accessibleInterface();
    Heard one;
    one.type = event->type();
    one.role = object ? object->role() : QAccessible::NoRole;
    one.name = object ? object->text(QAccessible::Name) : QString();
    one.text = object && object->textInterface();
    if (event->type() == QAccessible::ValueChanged) {
        // Each cast relies on the type tested just before it, as the event class follows from the
        // event type.
        one.value = static_cast<QAccessibleValueChangeEvent*>(event)->value().toString();
    } else if (event->type() == QAccessible::StateChanged) {
        one.changed = static_cast<QAccessibleStateChangeEvent*>(event)->changedStates();
    } else if (event->type() == QAccessible::TextUpdated) {
        one.value = static_cast<QAccessibleTextUpdateEvent*>(event)->textInserted();
    } else if (event->type() == QAccessible::TextInserted) {
        one.value = static_cast<QAccessibleTextInsertEvent*>(event)->textInserted();
    }
    heard.push_back(one);
}

class AccessibleViewsTest : public PresenterTest {
protected:
    void TearDown() override {
        // The handler goes before the base class tears down, so that events sent while windows
        // close are not recorded. Clearing the list then gives the next test an empty start.
        QAccessible::installUpdateHandler(nullptr);
        heard.clear();
        PresenterTest::TearDown();
    }

    // The window's object whose name is given.
    static QAccessibleInterface* named(QAccessibleInterface* root, const QString& name) {
        // Looks at direct children only and returns the first match. A control inside a table cell
        // is not found this way, and the result is null when nothing matches.
        for (int index = 0; index < root->childCount(); ++index) {
            if (root->child(index)->text(QAccessible::Name) == name) {
                return root->child(index);
            }
        }
        return nullptr;
    }

    static bool heardOne(QAccessible::Event type, const QString& name) {
        // Compares the name the object had when its event arrived, not the one it has now.
        return std::any_of(heard.begin(), heard.end(),
                           [&](const Heard& one) { return one.type == type && one.name == name; });
    }
};

TEST_F(AccessibleViewsTest, AWindowsTreeTellsRolesNamesValuesAndStatesOfItsControls) {
    FormScene scene;
    auto* widget = show(scene.window);
    // Puts the focus on a known control, as the expected tree marks the focused one.
    scene.window->makeFirstResponder(scene.remember);
    presenter().flushFrame();
    auto* window = QAccessible::queryAccessibleInterface(widget);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->role(), QAccessible::Window);
    EXPECT_EQ(window->text(QAccessible::Name), "Sign In");
    const std::string tree = accessibleTree(window);
    // Cuts the text off where the table starts, so that its rows need not be listed. Without a
    // table, find gives npos and the whole tree is compared.
    EXPECT_EQ(tree.substr(0, tree.find("  Table")),
              "Window \"Sign In\"\n"
              "  StaticText \"Server:\"\n"
              "  EditableText \"Server:\" = \"files.example.com\"\n"
              "  EditableText \"Password\" [password]\n"
              "  CheckBox \"Remember me\" [focused]\n"
              "  ComboBox \"Sign-in method\" = \"Password\"\n"
              "  Button \"Add recipient\"\n"
              "  ProgressBar \"\" = \"40%\"\n"
              "  Button \"Cancel\" [disabled]\n"
              "  Button \"Sign In\" [default]\n")
        << tree;

    // Each object knows its place, its rectangle lies in the window, and the field names
    // the label that names it.
    const QRect screen(widget->mapToGlobal(QPoint(0, 0)), widget->size());
    // Goes down to each child and back again by three ways: its parent, its index, and a hit test
    // at its centre. The hit test needs controls that don't cover one another's centres.
    for (int index = 0; index < window->childCount(); ++index) {
        auto* child = window->child(index);
        EXPECT_EQ(child->parent(), window);
        EXPECT_EQ(window->indexOfChild(child), index);
        EXPECT_TRUE(screen.contains(child->rect())) << child->text(QAccessible::Name).toStdString();
        EXPECT_EQ(window->childAt(child->rect().center().x(), child->rect().center().y()), child);
    }
    auto* server = window->child(1);
    // An assertion that stops the test, as front() on the next line needs an entry.
    ASSERT_EQ(server->relations(QAccessible::Label).size(), 1);
    EXPECT_EQ(server->relations(QAccessible::Label).front().first, window->child(0));
    EXPECT_EQ(window->focusChild(), named(window, "Remember me"));
    auto* progress = window->child(6)->valueInterface();
    ASSERT_NE(progress, nullptr);
    EXPECT_EQ(progress->currentValue().toDouble(), 40);
    EXPECT_EQ(progress->maximumValue().toDouble(), 100);

    // A spinner drawn only while it turns is invisible while it stands still.
    auto spinner = make<ProgressIndicator>(Rect{360, 10, 16, 16});
    spinner->setStyle(ProgressIndicatorStyle::Spinning);
    spinner->setDisplayedWhenStopped(false);
    Accessibility::setLabel(spinner, "Connecting");
    scene.window->contentView()->addSubview(spinner);
    presenter().flushFrame();
    auto* connecting = named(window, "Connecting");
    ASSERT_NE(connecting, nullptr);
    EXPECT_TRUE(connecting->state().invisible);
    // The state is read again from the same object with no frame flushed between, so it has to be
    // worked out from the view at the time of asking.
    spinner->startAnimation();
    EXPECT_FALSE(connecting->state().invisible);
}

TEST_F(AccessibleViewsTest, ATableGivesEveryRowAndCellAlsoThoseNotOnTheScreen) {
    FormScene scene;
    auto* widget = show(scene.window);
    auto* window = QAccessible::queryAccessibleInterface(widget);
    QAccessibleInterface* table = nullptr;
    // Finds the table by its role, since it has no name to search for. It is a direct child of the
    // window even though its view lies inside a scroll view.
    for (int index = 0; index < window->childCount(); ++index) {
        table = window->child(index)->role() == QAccessible::Table ? window->child(index) : table;
    }
    ASSERT_NE(table, nullptr);
    auto* rows = table->tableInterface();
    ASSERT_NE(rows, nullptr);
    EXPECT_EQ(rows->rowCount(), 100);
    EXPECT_EQ(rows->columnCount(), 1);
    EXPECT_EQ(table->childCount(), 100);
    // Makes sure the checks below are about a row without views. If row 80 were on the screen,
    // they would pass without showing that unseen rows are described as well.
    ASSERT_EQ(scene.table->rowViewAtRow(80, false), nullptr) << "the row is out of sight and has no views";
    auto* row = table->child(80);
    EXPECT_EQ(row->role(), QAccessible::Row);
    EXPECT_EQ(row->text(QAccessible::Name), "Link 80");
    EXPECT_TRUE(row->state().offscreen);
    EXPECT_FALSE(table->child(0)->state().offscreen);
    // Reaches the cell through the table interface, while the row above came from the child list;
    // the parent check ties the two together.
    auto* cell = rows->cellAt(80, 0);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->role(), QAccessible::Cell);
    EXPECT_EQ(cell->parent(), row);
    EXPECT_EQ(cell->tableCellInterface()->rowIndex(), 80);
    // The cell's text and its button, named by its tool tip, hang from the cell.
    ASSERT_EQ(cell->childCount(), 2);
    EXPECT_EQ(cell->child(0)->text(QAccessible::Name), "Link 80");
    EXPECT_EQ(cell->child(1)->role(), QAccessible::PushButton);
    EXPECT_EQ(cell->child(1)->text(QAccessible::Name), "Delete");
    EXPECT_EQ(cell->child(1)->parent(), cell);

    EXPECT_TRUE(rows->selectRow(3));
    EXPECT_EQ(scene.table->selectedRow(), 3);
    EXPECT_EQ(rows->selectedRows(), QList<int>{3});
    EXPECT_TRUE(table->child(3)->state().selected);
    // Pressing a row selects it and replaces the earlier selection: row 3 was selected, and
    // afterwards row 5 is. The events are pumped first because the action need not take effect
    // within the call.
    table->child(5)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    pump();
    EXPECT_EQ(scene.table->selectedRow(), 5);
}

TEST_F(AccessibleViewsTest, ActionsPressButtonsToggleCheckBoxesAndFocusFields) {
    FormScene scene;
    auto* window = QAccessible::queryAccessibleInterface(show(scene.window));
    auto* signIn = named(window, "Sign In");
    auto* remember = named(window, "Remember me");
    ASSERT_TRUE(signIn && remember);
    EXPECT_EQ(signIn->actionInterface()->actionNames(),
              (QStringList{QAccessibleActionInterface::pressAction(), QAccessibleActionInterface::setFocusAction()}));
    // The key comes from the form's default button, which is set to this one.
    EXPECT_EQ(signIn->actionInterface()->keyBindingsForAction(QAccessibleActionInterface::pressAction()),
              QStringList{"Return"});
    signIn->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    remember->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    // Both actions are started before the events are pumped, so the log also shows that they are
    // carried out in order.
    pump();
    EXPECT_EQ(scene.presses->log, (std::vector<std::string>{"Sign In", "Remember me"}));
    EXPECT_TRUE(remember->state().checked);
    // A disabled button does nothing.
    named(window, "Cancel")->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    pump();
    // The log still has its two earlier entries, so the press on the disabled button never reached
    // the target.
    EXPECT_EQ(scene.presses->log.size(), 2u);

    auto* server = window->child(1);
    // Setting the value from the accessible side must write through to the view's own string.
    server->setText(QAccessible::Value, "other.example.com");
    EXPECT_EQ(scene.server->stringValue(), "other.example.com");
    server->actionInterface()->doAction(QAccessibleActionInterface::setFocusAction());
    pump();
    EXPECT_EQ(scene.window->firstResponder(), scene.server);
}

TEST_F(AccessibleViewsTest, ChangesReachTheScreenReaderAsEvents) {
    FormScene scene;
    auto* widget = show(scene.window);
    scene.window->makeFirstResponder(scene.remember);
    QAccessible::installUpdateHandler(listen);
    // The first frame sends events of its own. They are let out and dropped here, so that what is
    // heard later comes from the steps below.
    presenter().flushFrame();
    heard.clear();

    // The focus moves with Tab; a toggle changes a state; typing changes a text, told through
    // the field's text interface.
    QTest::keyClick(widget, Qt::Key_Tab);
    EXPECT_TRUE(heardOne(QAccessible::Focus, "Sign-in method"));
    // Steps back to the check box, as Space toggles whatever has the focus.
    QTest::keyClick(widget, Qt::Key_Tab, Qt::ShiftModifier);
    QTest::keyClick(widget, Qt::Key_Space);
    presenter().flushFrame();
    ASSERT_TRUE(scene.remember->state() == kControlStateValueOn);
    auto toggled = std::find_if(heard.begin(), heard.end(), [](const Heard& one) {
        return one.type == QAccessible::StateChanged && one.name == "Remember me";
    });
    ASSERT_NE(toggled, heard.end());
    // The flag tells that the checked state changed, not what it is now; the line that checks the
    // control's own state covers that.
    EXPECT_TRUE(toggled->changed.checked);
    // Changes the text the way a user's typing does.
    scene.server->userSetText("files.example.org");
    presenter().flushFrame();
    auto typed = std::find_if(heard.begin(), heard.end(),
                              [](const Heard& one) { return one.type == QAccessible::TextUpdated; });
    ASSERT_NE(typed, heard.end());
    EXPECT_EQ(typed->name, "Server:");
    EXPECT_EQ(typed->value, "files.example.org");
    EXPECT_TRUE(typed->text);

    // Two states changing at once are told one by one, as Qt's bridge passes on only the first
    // state of an event.
    heard.clear();
    scene.remember->setState(kControlStateValueOff);
    scene.remember->setEnabled(false);
    presenter().flushFrame();
    int checked = 0;
    int disabled = 0;
    for (const auto& one : heard) {
        if (one.type == QAccessible::StateChanged && one.name == "Remember me") {
            QAccessible::State onlyChecked;
            onlyChecked.checked = true;
            QAccessible::State onlyDisabled;
            onlyDisabled.disabled = true;
            // Compares the whole set of flags, so an event carrying both changes equals neither
            // pattern and would leave both counts at 0. Two separate events give 1 and 1. The
            // comparison adds 0 or 1.
            checked += one.changed == onlyChecked;
            disabled += one.changed == onlyDisabled;
        }
    }
    EXPECT_EQ(checked, 1);
    EXPECT_EQ(disabled, 1);

    // A row added to the list is a row object made, a view that shows, an error announced
    // shows as an alert, a window opening.
    scene.rows->count = 101;
    // With 101 rows the last index is 100, so this row goes at the end and is named \"Link 100\".
    scene.table->insertRowsAtIndexes(IndexSet(100), kTableViewAnimationEffectNone);
    scene.cancel->setHidden(true);
    auto error = TextField::labelWithString("The password is wrong.");
    error->setFrame({10, 160, 380, 20});
    scene.window->contentView()->addSubview(error);
    // Posting the announcement is what turns a plain label into an alert: its show event is
    // expected with the role AlertMessage.
    AccessibilityAnnouncement::post(error);
    auto other = make<Window>(Rect{0, 0, 200, 100});
    other->setTitle("Link Options");
    other->orderFront();
    presenter().flushFrame();
    EXPECT_TRUE(std::none_of(heard.begin(), heard.end(), [](const Heard& one) {
        return one.type == QAccessible::TableModelChanged;
    })) << "Qt's bridge drops table model changes";
    EXPECT_TRUE(heardOne(QAccessible::ObjectCreated, "Link 100"));
    EXPECT_TRUE(heardOne(QAccessible::ObjectHide, "Cancel"));
    auto alert = std::find_if(heard.begin(), heard.end(), [](const Heard& one) {
        return one.type == QAccessible::ObjectShow && one.name == "The password is wrong.";
    });
    ASSERT_NE(alert, heard.end());
    EXPECT_EQ(alert->role, QAccessible::AlertMessage);
    EXPECT_TRUE(heardOne(QAccessible::ObjectShow, "Link Options"));
    // The same error announced again, already showing, shows again.
    heard.clear();
    AccessibilityAnnouncement::post(error);
    presenter().flushFrame();
    EXPECT_TRUE(heardOne(QAccessible::ObjectShow, "The password is wrong."));

    // A row removed: the row objects a screen reader may know are gone.
    heard.clear();
    auto* rows = AccessibleViews::forView(scene.table);
    // Asking for the row makes sure its object exists before the row is removed; an object that
    // was never made could not be reported as destroyed.
    ASSERT_EQ(rows->child(100)->text(QAccessible::Name), "Link 100");
    scene.rows->count = 100;
    scene.table->removeRowsAtIndexes(IndexSet(100), kTableViewAnimationEffectNone);
    presenter().flushFrame();
    // Looks for the role alone, since what matters is that a row object was reported gone.
    EXPECT_TRUE(std::any_of(heard.begin(), heard.end(), [](const Heard& one) {
        return one.type == QAccessible::ObjectDestroyed && one.role == QAccessible::Row;
    }));

    // Nothing more to tell when nothing changed.
    heard.clear();
    // A frame without changes must be silent. An event here would mean that some state is told
    // again on every frame.
    presenter().flushFrame();
    EXPECT_TRUE(heard.empty());
}

TEST_F(AccessibleViewsTest, ASecureFieldsEditorStandsInTheTreeAndGivesNothingOfItsText) {
    FormScene scene;
    auto* window = QAccessible::queryAccessibleInterface(show(scene.window));
    QAccessible::installUpdateHandler(listen);
    scene.window->makeFirstResponder(scene.password);
    presenter().flushFrame();
    // The focused field is edited through a separate widget. It has its own accessible object,
    // which could give away the text even if the field's object did not.
    auto* editor = QtFieldEditor::shared()->currentEditor();
    ASSERT_TRUE(editor && editor->isVisible());
    QTest::keyClicks(editor, "Zq9");
    presenter().flushFrame();
    // Proves that the typing arrived, so the empty value below is withheld and not merely missing.
    // The field held \"secret\" before, so the typed text has replaced it.
    ASSERT_EQ(scene.password->stringValue(), "Zq9");

    // A password field named as the field, without a text interface (Qt's bridge sends the
    // text events of an object with one, typed characters and all, to every listener) and
    // without a value.
    auto* object = QAccessible::queryAccessibleInterface(editor);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->role(), QAccessible::EditableText);
    EXPECT_TRUE(object->state().passwordEdit);
    EXPECT_EQ(object->text(QAccessible::Name), "Password");
    EXPECT_EQ(object->textInterface(), nullptr);
    EXPECT_EQ(object->valueInterface(), nullptr);
    EXPECT_TRUE(object->text(QAccessible::Value).isEmpty());

    // The editor is one of its window's objects, in place of the field, and has the focus.
    EXPECT_EQ(object->parent(), window);
    EXPECT_GE(window->indexOfChild(object), 0);
    // indexOfChild gives a negative number for an object that is not a child. The field must step
    // aside while its editor is listed, or the same control would appear twice.
    EXPECT_LT(window->indexOfChild(AccessibleViews::forView(scene.password)), 0);
    EXPECT_EQ(window->focusChild(), object);

    // A secure field that cannot be edited is still a password field, never named by its text.
    scene.window->makeFirstResponder(scene.signIn);
    scene.password->setEditable(false);
    presenter().flushFrame();
    auto* field = AccessibleViews::forView(scene.password);
    EXPECT_GE(window->indexOfChild(field), 0);
    EXPECT_EQ(field->role(), QAccessible::EditableText);
    EXPECT_TRUE(field->state().passwordEdit);
    // The name comes from the placeholder; the field still holds \"Zq9\", which must not show up
    // here.
    EXPECT_EQ(field->text(QAccessible::Name), "Password");
    EXPECT_EQ(field->textInterface(), nullptr);
}

TEST_F(AccessibleViewsTest, TheKeyboardWalksEveryControlAndARingShowsWhereItIs) {
    FormScene scene;
    auto* widget = show(scene.window);
    std::vector<Ref<Object>> walked;
    // Seven presses cover the whole walk. The labels, the progress bar and the disabled Cancel
    // button take no focus and are passed over, and the table comes last.
    for (int press = 0; press < 7; ++press) {
        QTest::keyClick(widget, Qt::Key_Tab);
        walked.push_back(scene.window->firstResponder());
    }
    EXPECT_EQ(walked, (std::vector<Ref<Object>>{scene.server, scene.password, scene.remember, scene.method, scene.add,
                                                scene.signIn, scene.table}));
    scene.window->makeFirstResponder(scene.remember);
    QTest::keyClick(widget, Qt::Key_Space);
    EXPECT_EQ(scene.remember->state(), kControlStateValueOn);
    // The focus is still on the check box, yet Return presses the default button, so the log gets
    // \"Sign In\" as its second entry.
    QTest::keyClick(widget, Qt::Key_Return);
    EXPECT_EQ(scene.presses->log, (std::vector<std::string>{"Remember me", "Sign In"}));

    // The focused button has a ring in the highlight colour just outside its edge.
    const QColor highlight = widget->palette().color(QPalette::Active, QPalette::Highlight);
    // Counts pixels close to the highlight colour in the two rows just above the button, where a
    // ring would run. The rectangle is widened by 2 on each side, so a button 100 wide gives 104
    // columns and at most 208 samples.
    auto ringPixels = [&] {
        const QImage image = picture(scene.window);
        const QRect around = presenter().rectInWidget(scene.signIn).adjusted(-2, -2, 2, 2);
        int count = 0;
        for (int x = around.left(); x <= around.right(); ++x) {
            for (int y : {around.top(), around.top() + 1}) {
                // The picture may have more pixels than the widget has points, so positions are
                // scaled: in a picture twice as wide, x = 10 reads pixel 20.
                const QColor pixel = image.pixelColor(x * image.width() / widget->width(), y * image.height() / widget->height());
                // The differences in red, green and blue are added up, and a sum below 60 counts
                // as a match, which leaves room for blended edges. The comparison adds 0 or 1.
                count += std::abs(pixel.red() - highlight.red()) + std::abs(pixel.green() - highlight.green()) +
                                 std::abs(pixel.blue() - highlight.blue()) < 60;
            }
        }
        return count;
    };
    scene.window->makeFirstResponder(scene.signIn);
    const int focused = ringPixels();
    // Measures the same place with the focus elsewhere. This shows that the pixels counted before
    // came from the ring and not from the button's own colours.
    scene.window->makeFirstResponder(scene.remember);
    const int unfocused = ringPixels();
    EXPECT_GT(focused, 50);
    EXPECT_LT(unfocused, 10);
    saveScreenshot(scene.window, "focus-ring");
    // A button that wants no ring gets none.
    Accessibility::setFocusRingType(scene.signIn, FocusRingType::None);
    // The button gets the focus back after the ring is turned off, so a low count is due to the
    // setting and not to a missing focus.
    scene.window->makeFirstResponder(scene.signIn);
    EXPECT_LT(ringPixels(), 10);
}

}  // namespace
}  // namespace kit::qt::testing
