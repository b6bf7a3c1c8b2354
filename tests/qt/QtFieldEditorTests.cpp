/*
 * Drives the Qt widget that stands in for a text control while it is being edited, and checks that
 * the control's model follows each change. Input goes in as Qt key and input method events to the
 * current editor; results are read back from the model's strings, the window's first responder and
 * the counted editing notices. The editor belongs to a shared object and changes with the first
 * responder, so a test asks for it again after focus moves. Giving a control the focus must be
 * followed by a flushed frame before its editor is looked up. The clipboard and the application
 * font are process-wide state that some tests set.
 */
#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QTest>
#include <QTextDocument>
#include <QTextEdit>
#include <functional>

#include "PresenterTestSupport.h"
#include "appkit/SecureTextField.h"
#include "appkit/TextView.h"
#include "appkit/TokenField.h"
#include "foundation/NotificationCenter.h"
#include "qt/QtFieldEditor.h"

namespace kit::qt::testing {
namespace {

// Counts the editing notices of the fields it watches.
class NoticeCounter {
public:
    // Each observer captures this, so a counter must stay at one address for as long as it is
    // registered. Create it after the text is set up and the edit is open, so that it counts just
    // what the typing causes.
    NoticeCounter() {
        for (const char* name : {kControlTextDidBeginEditingNotification, kControlTextDidChangeNotification,
                                 kControlTextDidEndEditingNotification, kTextDidChangeNotification}) {
            tokens_.push_back(NotificationCenter::defaultCenter().addObserver(
                name, nullptr, [this, name](const Notification&) { ++counts[name]; }));
        }
    }
    // The observers hold a raw pointer to this counter; left registered, the next notice would
    // write into a destroyed map.
    ~NoticeCounter() {
        for (auto token : tokens_) {
            NotificationCenter::defaultCenter().removeObserver(token);
        }
    }
    // Read with operator[], so a notice that was not posted reads as 0 instead of failing the
    // lookup.
    std::map<std::string, int> counts;

private:
    std::vector<NotificationCenter::Token> tokens_;
};

// A sign-in form: the name and the password on two lines, and a message body below.
class FieldEditorTest : public PresenterTest {
protected:
    void SetUp() override {
        name->setPlaceholderString("Name");
        for (const Ref<View>& view : std::vector<Ref<View>>{name, password, body}) {
            window->contentView()->addSubview(view);
        }
    }
    // Null when no control is being edited. Don't keep the result across a change of first
    // responder, as the next control may get another widget.
    static QWidget* editor() { return QtFieldEditor::shared()->currentEditor(); }
    template <class T>
    static T* editorAs() {
        // Gives null for an editor of another class as well as for none, so a null check on the
        // result also checks which kind of widget the control was given.
        return qobject_cast<T*>(editor());
    }
    // The order matters: the window needs its widget first, then the control takes the focus, and
    // the flushed frame brings up the editor. Returns the window's widget, not the editor.
    QWidget* showAndEdit(const Ref<View>& control) {
        auto* widget = show(window);
        window->makeFirstResponder(control);
        presenter().flushFrame();
        return widget;
    }

    // The y axis runs upwards: name ends at 220 + 24 = 244, which is 16 below the top of the 260
    // high window, with password and body beneath it.
    Ref<Window> window = make<Window>(Rect{100, 100, 360, 260});
    Ref<TextField> name = make<TextField>(Rect{20, 220, 320, 24});
    Ref<SecureTextField> password = make<SecureTextField>(Rect{20, 186, 320, 24});
    Ref<TextView> body = make<TextView>(Rect{20, 20, 320, 150});
};

TEST_F(FieldEditorTest, TypingChangesTheModelWithItsNoticesAndTabMovesOn) {
    name->setStringValue("old");
    showAndEdit(name);
    auto* edit = editorAs<QLineEdit>();
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->geometry(), presenter().rectInWidget(name));
    EXPECT_EQ(edit->text(), "old");
    EXPECT_EQ(edit->selectedText(), "old");  // focus by the keyboard selects the whole text
    NoticeCounter notices;
    // The first letter replaces the selected "old", which is why the model ends as "Ann" and not
    // "oldAnn". Three keys give three change notices but a single begin notice, since they belong
    // to one edit.
    QTest::keyClicks(edit, "Ann");
    EXPECT_EQ(name->stringValue(), "Ann");
    EXPECT_EQ(notices.counts[kControlTextDidBeginEditingNotification], 1);
    EXPECT_EQ(notices.counts[kControlTextDidChangeNotification], 3);
    // Undo is the editor's own, and the model follows it.
    QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier);
    // Compared with the editor's own text, because how much a single undo takes back is up to
    // QLineEdit; only the agreement of the two is required.
    EXPECT_EQ(name->stringValue(), edit->text().toStdString());
    QTest::keyClick(edit, Qt::Key_Tab);
    EXPECT_EQ(notices.counts[kControlTextDidEndEditingNotification], 1);
    EXPECT_EQ(window->firstResponder(), password);
    // The focus has already moved in the model; the frame is what places an editor over password.
    presenter().flushFrame();
    ASSERT_NE(editorAs<QLineEdit>(), nullptr);
    EXPECT_EQ(editorAs<QLineEdit>()->geometry(), presenter().rectInWidget(password));
    // Here edit still points to the editor that name had, which must leave the screen within a
    // second of the hand-over.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !edit->isVisible(); }, 1000));
    presenter().widgetForWindow(window)->grab().save("/tmp/shots-qtpieces/field-editor.png");

    // Qt reports Shift+Tab as a key of its own, Key_Backtab, so that is what has to be sent to go
    // backwards.
    QTest::keyClick(editor(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(window->firstResponder(), name);
}

TEST_F(FieldEditorTest, ReturnCommitsThroughTheModelAndEscapeEndsTheEdit) {
    showAndEdit(name);
    NoticeCounter notices;
    QTest::keyClicks(editor(), "Bo");
    // Return ends the edit without moving the focus. The next letter therefore opens a second edit
    // in the same field, which is why the begin count reaches 2 below, and Escape then brings the
    // end count to 2.
    QTest::keyClick(editor(), Qt::Key_Return);
    EXPECT_EQ(notices.counts[kControlTextDidEndEditingNotification], 1);
    EXPECT_EQ(window->firstResponder(), name);  // the field keeps the focus
    QTest::keyClicks(editor(), "b");
    EXPECT_EQ(notices.counts[kControlTextDidBeginEditingNotification], 2);
    QTest::keyClick(editor(), Qt::Key_Escape);
    EXPECT_EQ(notices.counts[kControlTextDidEndEditingNotification], 2);
}

TEST_F(FieldEditorTest, ASecureFieldsEditorNeverGivesItsTextAway) {
    // A known text goes on the clipboard first, so that a copy or cut that got through would show
    // as a change.
    QGuiApplication::clipboard()->setText("before");
    showAndEdit(password);
    auto* edit = editorAs<QLineEdit>();
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->echoMode(), QLineEdit::Password);
    QTest::keyClicks(edit, "s3cret");
    EXPECT_EQ(password->stringValue(), "s3cret");
    // Without a selection copy and cut would have nothing to take, and the clipboard check would
    // pass whatever the editor did.
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_C, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "before");
    EXPECT_FALSE(edit->dragEnabled());
    // In password mode displayText() returns the mask characters, while text() would still return
    // what was typed.
    EXPECT_NE(edit->displayText(), "s3cret");
}

TEST_F(FieldEditorTest, TheMessageBodyIsEditedInATextEditThatKeepsItInStep) {
    body->setString("Hello");
    showAndEdit(body);
    auto* edit = editorAs<QTextEdit>();
    ASSERT_NE(edit, nullptr);
    NoticeCounter notices;
    // The letters land after "Hello", so an edit of the body starts with the cursor at the end and
    // nothing selected, unlike a line field focused by the keyboard.
    QTest::keyClicks(edit, " all");
    QTest::keyClick(edit, Qt::Key_Return);
    QTest::keyClicks(edit, "Bye");
    EXPECT_EQ(body->string(), "Hello all\nBye");
    // One notice for each key: 4 for " all", 1 for Return and 3 for "Bye".
    EXPECT_EQ(notices.counts[kTextDidChangeNotification], 8);
    EXPECT_EQ(window->firstResponder(), body);  // Return and Tab are text here
    window->makeFirstResponder(nullptr);
    // No frame is flushed in between: giving up the focus has to remove the editor at once.
    EXPECT_EQ(editor(), nullptr);
}

TEST_F(FieldEditorTest, ATokenFieldTurnsTypedTextIntoTokens) {
    auto recipients = make<TokenField>(Rect{20, 150, 320, 24});
    window->contentView()->addSubview(recipients);
    showAndEdit(recipients);
    auto* edit = editorAs<QLineEdit>();
    ASSERT_NE(edit, nullptr);
    QTest::keyClicks(edit, "ann@example.com,bob@example.com");
    QTest::keyClick(edit, Qt::Key_Return);
    ASSERT_EQ(recipients->objectValue().size(), 2u);
    EXPECT_EQ(recipients->stringValue(), "ann@example.com, bob@example.com");
    // The editor's text has a separator after the last token that stringValue() lacks, so typing
    // can go on with a new recipient.
    EXPECT_EQ(edit->text(), "ann@example.com, bob@example.com, ");
    // Deleting a token's text removes the token.
    edit->setText("bob@example.com, ");
    // Tab ends the edit, and the tokens are then those found in the remaining text: of the two,
    // only bob's is left.
    QTest::keyClick(edit, Qt::Key_Tab);
    EXPECT_EQ(recipients->stringValue(), "bob@example.com");
}

// The width of the darkest ink in the rectangle of the picture.
int inkWidth(const QImage& image, const QRect& rect) {
    // Both columns are inclusive, hence the + 1: ink from column 12 to column 15 is 4 wide. A
    // negative first column means that no ink was found, which gives 0.
    const auto [first, last] = inkColumns(image, rect);
    return first < 0 ? 0 : last - first + 1;
}

// Compares the ink of a painted label with the advance of the same text in the editor's font, at
// the desktop's font size and at twice that size. The label is 40 high to leave room for the
// larger one.
TEST_F(FieldEditorTest, TextKeepsItsSizeWhenEditingStartsAndFollowsTheDesktopsFont) {
    const std::string text = "MMMMMMMMMM";
    auto label = TextField::labelWithString(text);
    label->setFrame({20, 100, 320, 40});
    window->contentView()->addSubview(label);
    name->setStringValue(text);
    const QFont desktop = QApplication::font();
    for (double scale : {1.0, 2.0}) {
        QFont font = desktop;
        font.setPointSizeF(desktop.pointSizeF() * scale);
        QApplication::setFont(font);
        show(window);
        int painted = inkWidth(picture(window), presenter().rectInWidget(label));
        showAndEdit(name);
        ASSERT_NE(editor(), nullptr);
        // The advance is computed from the editor's font instead of being measured in a picture,
        // so a selection or cursor can't disturb it. For an advance of 200 pixels the tolerance is
        // 6.
        int edited = QFontMetrics(editor()->font()).horizontalAdvance(QString::fromStdString(text));
        // The ink is a little narrower than the advance: its side bearings.
        EXPECT_NEAR(painted, edited, 0.03 * edited) << "desktop font of " << font.pointSizeF() << " points";
        // Ends the edit, so the next round opens an editor under the new font.
        window->makeFirstResponder(nullptr);
    }
    // The font is set for the whole application, so later tests would otherwise run at double
    // size.
    QApplication::setFont(desktop);
}

// What an input method or an emoji picker does: composes, then commits whole text.
void compose(QWidget* edit, const QString& preedit) {
    // Carries preedit text and no commit string: the editor shows it, but it isn't part of its
    // text yet.
    QInputMethodEvent event(preedit, {});
    QApplication::sendEvent(edit, &event);
}

void commit(QWidget* edit, const QString& text) {
    // The event has an empty preedit, so it also ends a running composition, and its commit string
    // takes the place of what was being composed.
    QInputMethodEvent event;
    event.setCommitString(text);
    QApplication::sendEvent(edit, &event);
}

// Also drops the selection that focusing a line field makes; otherwise the next commit would
// replace the text instead of going in front of it.
void moveToStart(QWidget* edit) {
    if (auto* line = qobject_cast<QLineEdit*>(edit)) {
        line->setCursorPosition(0);
    } else if (auto* text = qobject_cast<QTextEdit*>(edit)) {
        text->moveCursor(QTextCursor::Start);
    }
}

// The widget must be one of these two classes: the result of the second cast is used without a
// null check.
QString editorText(QWidget* edit) {
    auto* line = qobject_cast<QLineEdit*>(edit);
    return line ? line->text() : qobject_cast<QTextEdit*>(edit)->toPlainText();
}

// QString counts UTF-16 units while the model holds UTF-8. The two faces share their first unit:
// U+1F600 is D83D DE00 and U+1F603 is D83D DE03. Comparing old and new text unit by unit would put
// the change in the middle of a pair, and half a pair can't be converted to UTF-8.
TEST_F(FieldEditorTest, EditorsHandTheModelWholeCharacters) {
    auto recipients = make<TokenField>(Rect{20, 150, 320, 24});
    window->contentView()->addSubview(recipients);
    struct Editing {
        const char* name;
        Ref<View> control;
        std::function<void(const std::string&)> setText;
        std::function<std::string()> modelText;
    };
    const std::vector<Editing> editors = {
        {"line", name, [this](const std::string& text) { name->setStringValue(text); },
         [this] { return name->stringValue(); }},
        {"secure", password, [this](const std::string& text) { password->setStringValue(text); },
         [this] { return password->stringValue(); }},
        {"text view", body, [this](const std::string& text) { body->setString(text); },
         [this] { return body->string(); }},
        // The token editor shows the typed text after the tokens; the field holds it as a token
        // once a comma ends it.
        {"token", recipients, [](const std::string&) {}, [recipients] { return recipients->stringValue(); }},
    };
    for (const auto& editing : editors) {
        SCOPED_TRACE(editing.name);
        editing.setText("\U0001F600");
        showAndEdit(editing.control);
        QWidget* edit = editor();
        ASSERT_NE(edit, nullptr);
        // The token row's setText does nothing, so its first emoji has to come in through the
        // editor.
        if (editing.control == recipients) {
            commit(edit, "\U0001F600");
        }
        // An emoji typed before another, both outside the basic plane (surrogate pairs).
        moveToStart(edit);
        commit(edit, "\U0001F603");
        // A composition shows in the editor only; its commit brings a letter and a combining mark.
        compose(edit, "e");
        commit(edit, "e\u0301");
        // A thumb with a skin tone: two characters outside the basic plane that show as one.
        commit(edit, "\U0001F44D\U0001F3FD");
        // The commits follow one another from the start, so they all stand before the emoji that
        // was there first.
        const std::string typed = "\U0001F603e\u0301\U0001F44D\U0001F3FD\U0001F600";
        if (editing.control == recipients) {
            // The cursor is still in front of the last emoji; a comma there would cut the text
            // into two tokens. Passing false moves without selecting.
            qobject_cast<QLineEdit*>(edit)->end(false);
            commit(edit, ",");
        } else {
            EXPECT_EQ(editorText(edit).toStdString(), typed);
        }
        EXPECT_EQ(editing.modelText(), typed);
        window->makeFirstResponder(nullptr);
    }
}

// No-break spaces (as in "10 kg" kept on one line) typed, committed by an input method or
// pasted into the body reach the model as they are; line breaks stay line breaks.
TEST_F(FieldEditorTest, TheBodyHandsTheModelTheTextAsTypedOrPasted) {
    const QString nbsp(QChar(QChar::Nbsp));
    QGuiApplication::clipboard()->setText("pasted" + nbsp + "text\nnext");
    showAndEdit(body);
    auto* edit = editorAs<QTextEdit>();
    ASSERT_NE(edit, nullptr);
    QTest::keyClicks(edit, "10" + nbsp + "kg");
    QTest::keyClick(edit, Qt::Key_Return);
    commit(edit, "by" + nbsp + "hand ");
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(body->string(), "10\u00A0kg\nby\u00A0hand pasted\u00A0text\nnext");
    // toRawText() is needed for this count, as toPlainText() turns no-break spaces into ordinary
    // ones. The three are the typed, the committed and the pasted one.
    EXPECT_EQ(edit->document()->toRawText().count(nbsp), 3) << "the editor keeps showing them";
}

TEST_F(FieldEditorTest, NoEditorOutsideAnEdit) {
    show(window);
    EXPECT_EQ(editor(), nullptr);
    window->makeFirstResponder(name);
    presenter().flushFrame();
    ASSERT_NE(editor(), nullptr);
    window->makeFirstResponder(nullptr);
    EXPECT_EQ(editor(), nullptr);
}

}  // namespace
}  // namespace kit::qt::testing
