#include "qt/QtFieldEditor.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QWidget>

#include "appkit/SecureTextField.h"
#include "appkit/TextView.h"
#include "appkit/TokenField.h"
#include "appkit/Window.h"
#include "qt/KeyTranslator.h"
#include "qt/QtPlatformPieces.h"
#include "qt/QtPresenter.h"
#include "qt/QtSecureLineEdit.h"
#include "qt/QtTextViewEditor.h"
#include "qt/QtTokenEditor.h"
#include "qt/TextPainter.h"

namespace kit::qt {
namespace {

bool isCommandKey(int key) {
    return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Tab || key == Qt::Key_Backtab ||
           key == Qt::Key_Escape;
}

// The font the control draws its text in, so that the text keeps its size while edited.
Font fontOf(const Ref<View>& control) {
    if (auto textView = std::dynamic_pointer_cast<TextView>(control)) {
        return textView->font();
    }
    return std::static_pointer_cast<TextField>(control)->font();
}

// The line edit keeps the field's text in step as the user types. Its text is set once it is
// whole, so that a secure field's editor tells no screen reader the text it starts with.
QLineEdit* setUpLineEdit(QLineEdit* edit, const Ref<TextField>& field) {
    edit->setText(QString::fromStdString(field->stringValue()));
    edit->setPlaceholderText(QString::fromStdString(field->placeholderString()));
    edit->setFrame(field->isBezeled() || field->isBordered());
    WeakRef<TextField> weakField = field;
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit, weakField](const QString& text) {
        auto edited = weakField.lock();
        if (!edited) {
            return;
        }
        edited->userSetText(text.toStdString());
        // A delegate may have changed what was typed; the editor shows the model's text.
        auto now = QString::fromStdString(edited->stringValue());
        if (now != text) {
            edit->setText(now);
        }
    });
    return edit;
}

}  // namespace

QtFieldEditor::QtFieldEditor() { FieldEditorHost::install(this); }

QtFieldEditor::~QtFieldEditor() {
    FieldEditorHost::install(nullptr);
    removeEditor();
}

QtFieldEditor* QtFieldEditor::shared() {
    auto* pieces = QtPlatformPieces::shared();
    return pieces ? &pieces->fieldEditor() : nullptr;
}

void QtFieldEditor::beginEditing(const Ref<View>& control) {
    if (control_.lock() == control) {
        return;
    }
    removeEditor();
    auto* presenter = QtPresenter::shared();
    if (!presenter || !control) {
        return;
    }
    control_ = control;
    // Called after each frame in which the control moved or showed: the editor follows.
    observer_ = presenter->addGeometryObserver(control, [this] { place(); });
    place();
}

void QtFieldEditor::endEditing(const Ref<View>& control) {
    if (control_.lock() == control) {
        removeEditor();
    }
}

void QtFieldEditor::removeEditor() {
    removing_ = true;
    if (observer_ && QtPresenter::shared()) {
        QtPresenter::shared()->removeGeometryObserver(observer_);
    }
    observer_ = 0;
    if (editor_) {
        QWidget* parent = editor_->parentWidget();
        bool hadFocus = editor_->hasFocus();
        editor_->hide();
        editor_->deleteLater();
        editor_ = nullptr;
        // The window takes the keys again.
        if (parent && hadFocus) {
            parent->setFocus(Qt::OtherFocusReason);
        }
    }
    control_.reset();
    removing_ = false;
}

void QtFieldEditor::place() {
    auto control = control_.lock();
    auto* presenter = QtPresenter::shared();
    if (!control || !presenter || !control->window()) {
        return;
    }
    QWidget* widget = presenter->widgetForWindow(control->window());
    QRect rect = presenter->rectInWidget(control);
    // A control inside a hidden view is not drawn, nor is its editor.
    if (!widget || rect.isEmpty() || control->isHiddenOrHasHiddenAncestor()) {
        if (editor_) {
            editor_->hide();
        }
        return;
    }
    if (!editor_) {
        editor_ = makeEditor(control, widget);
        editor_->setFont(TextPainter::font(fontOf(control)));
        editor_->installEventFilter(this);
    }
    editor_->setGeometry(rect);
    if (!editor_->isVisible()) {
        editor_->show();
        editor_->raise();
        editor_->setFocus(Qt::OtherFocusReason);
    }
}

QWidget* QtFieldEditor::makeEditor(const Ref<View>& control, QWidget* parent) {
    if (auto textView = std::dynamic_pointer_cast<TextView>(control)) {
        return new QtTextViewEditor(textView, parent);
    }
    if (auto tokens = std::dynamic_pointer_cast<TokenField>(control)) {
        return new QtTokenEditor(tokens, parent);
    }
    auto field = std::static_pointer_cast<TextField>(control);
    const bool secure = std::dynamic_pointer_cast<SecureTextField>(control) != nullptr;
    auto* edit = setUpLineEdit(secure ? new QtSecureLineEdit(parent) : new QLineEdit(parent), field);
    edit->selectAll();
    return edit;
}

bool QtFieldEditor::eventFilter(QObject* watched, QEvent* event) {
    if (watched != editor_) {
        return false;
    }
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        bool textView = dynamic_cast<QtTextViewEditor*>(editor_.data()) != nullptr;
        // A text view keeps Return and Tab as text; it hands on Escape, and Tab with Ctrl held,
        // which moves the focus on as in other editors, so that the keyboard can leave it.
        const bool leaving = (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) &&
                             (key->modifiers() & Qt::ControlModifier);
        if (isCommandKey(key->key()) && (!textView || key->key() == Qt::Key_Escape || leaving)) {
            if (auto* tokens = dynamic_cast<QtTokenEditor*>(editor_.data()); tokens && key->key() != Qt::Key_Escape) {
                if (tokens->tokenizePending() && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
                    return true;  // Return made a token; it is not also the default button's
                }
            }
            sendKeyToModel(*key);
            if (auto* edit = qobject_cast<QLineEdit*>(editor_.data()); edit && key->key() != Qt::Key_Tab &&
                                                               key->key() != Qt::Key_Backtab) {
                edit->selectAll();
            }
            return true;
        }
    } else if (event->type() == QEvent::FocusOut && !removing_) {
        auto reason = static_cast<QFocusEvent*>(event)->reason();
        // Another window, a menu or a dialog taking the focus for a while leaves the edit on.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
            if (auto* tokens = dynamic_cast<QtTokenEditor*>(editor_.data())) {
                tokens->tokenizePending();
            }
            auto control = control_.lock();
            auto window = control ? control->window() : nullptr;
            if (window && window->firstResponder() == control) {
                window->makeFirstResponder(nullptr);
            }
        }
    }
    return false;
}

void QtFieldEditor::sendKeyToModel(const QKeyEvent& event) {
    auto control = control_.lock();
    auto window = control ? control->window() : nullptr;
    if (window) {
        window->sendEvent(Event::keyEvent(EventType::KeyDown, window, KeyTranslator::keyFields(event)));
    }
}

}  // namespace kit::qt
