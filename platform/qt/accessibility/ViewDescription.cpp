/*
 * Works out what a screen reader is told of a view: whether it is an object at all, and its role,
 * name, value, state and actions. For role and name, explicit settings from Accessibility win and
 * the view's class decides the rest. The methods lean on each other: name asks role whether to
 * read out a group's text, isExposed uses visibleText for announced views, and perform accepts
 * just what actions lists. Descriptions are computed afresh on each call, while an action is
 * queued and runs later from the event loop.
 */
#include "qt/accessibility/ViewDescription.h"

#include <QApplication>
#include <QDateTime>
#include <QLocale>
#include <QTimer>
#include <chrono>
#include <cmath>

#include "appkit/Accessibility.h"
#include "appkit/Button.h"
#include "appkit/DatePicker.h"
#include "appkit/ImageView.h"
#include "appkit/PopUpButton.h"
#include "appkit/ProgressIndicator.h"
#include "appkit/SecureTextField.h"
#include "appkit/TableCellView.h"
#include "appkit/TableRowView.h"
#include "appkit/TableView.h"
#include "appkit/TextField.h"
#include "appkit/TextView.h"
#include "appkit/Window.h"
#include "qt/QtDatePickerEditor.h"
#include "qt/QtPresenter.h"
#include "qt/accessibility/AccessibleViews.h"

namespace kit::qt {
namespace {

template <class T>
Ref<T> as(const Ref<View>& view) {
    return std::dynamic_pointer_cast<T>(view);
}

// Trimming makes a string of blanks count as empty, so that callers move on to their next source.
QString text(const std::string& s) { return QString::fromStdString(s).trimmed(); }

// A label, read out by what it shows. A secure field that cannot be edited is still a
// password field: what it holds is never its name.
bool isStaticText(const Ref<View>& view) {
    auto field = as<TextField>(view);
    return field && !field->isEditable() && !as<SecureTextField>(view);
}

// A pop-up is a button too, so it is ruled out before its button type is looked at.
bool isCheckable(const Ref<Button>& button) {
    if (as<PopUpButton>(button)) {
        return false;
    }
    switch (button->buttonType()) {
        case kButtonTypeSwitch:
        case kButtonTypeRadio:
        case kButtonTypePushOnPushOff:
        case kButtonTypeToggle:
        case kButtonTypeOnOff:
            return true;
        default:
            return false;
    }
}

// The text that a label or button shows, for the view it names.
QString shownText(const Ref<View>& view) {
    // Fields and buttons are read directly, because name would first follow that view's own label
    // and tied title.
    if (auto field = as<TextField>(view)) {
        return text(field->stringValue());
    }
    if (auto button = as<Button>(view)) {
        return text(button->title());
    }
    return ViewDescription::name(view);
}

// Goes depth first, a view before its subviews. Only fields and text views add text, so button
// titles are left out, and a hidden view takes its whole branch with it.
void collectTexts(const Ref<View>& view, QStringList& out) {
    if (!view || view->isHidden()) {
        return;
    }
    if (auto field = as<TextField>(view); field && !as<SecureTextField>(view)) {
        if (auto shown = text(field->stringValue()); !shown.isEmpty()) {
            out << shown;
        }
    } else if (auto textView = as<TextView>(view)) {
        if (auto shown = text(textView->string()); !shown.isEmpty()) {
            out << shown;
        }
    }
    for (const auto& subview : view->subviews()) {
        collectTexts(subview, out);
    }
}

}  // namespace

// The first test that applies decides. An explicit role or label exposes a view of whatever kind,
// even a table row or an image without a tooltip.
bool ViewDescription::isExposed(const Ref<View>& view) {
    if (!view) {
        return false;
    }
    if (Accessibility::role(*view) != AccessibilityRole::Automatic || !Accessibility::label(*view).empty()) {
        return true;
    }
    // An error the model had read out, while it shows one.
    if (AccessibleViews::isAnnounced(view)) {
        // This answer is final: an announced view without text is left out even if it is a
        // control.
        return !visibleText(view).isEmpty();
    }
    // Tables present their rows and cells themselves.
    if (as<TableRowView>(view) || as<TableCellView>(view)) {
        return false;
    }
    if (auto field = as<TextField>(view)) {
        // A blank label is passed over, while an editable field counts even when empty, as it can
        // be typed into.
        return field->isEditable() || !text(field->stringValue()).isEmpty();
    }
    if (auto textView = as<TextView>(view)) {
        return !textView->isFieldEditor();
    }
    // An image that says nothing (a file's type icon beside its name) is decoration.
    if (as<ImageView>(view)) {
        return !text(view->toolTip()).isEmpty();
    }
    // Plain containers end up false here, which is what makes childrenOf look through them.
    return as<Control>(view) || as<ProgressIndicator>(view);
}

// Needs a view, unlike name, which accepts null. An explicit role comes first, then the alert,
// then the class, with pop-ups tested before buttons because they are buttons as well.
QAccessible::Role ViewDescription::role(const Ref<View>& view) {
    switch (Accessibility::role(*view)) {
        case AccessibilityRole::Tab:
            return QAccessible::PageTab;
        case AccessibilityRole::Link:
            return QAccessible::Link;
        case AccessibilityRole::Automatic:
            break;
    }
    if (AccessibleViews::isAnnounced(view)) {
        return QAccessible::AlertMessage;
    }
    if (auto popUp = as<PopUpButton>(view)) {
        return popUp->pullsDown() ? QAccessible::ButtonMenu : QAccessible::ComboBox;
    }
    if (auto button = as<Button>(view)) {
        switch (button->buttonType()) {
            case kButtonTypeSwitch:
                return QAccessible::CheckBox;
            case kButtonTypeRadio:
                return QAccessible::RadioButton;
            // Toggling buttons of other types are push buttons by role; state still reports them
            // as checkable.
            default:
                return QAccessible::PushButton;
        }
    }
    if (as<TextField>(view)) {
        return isStaticText(view) ? QAccessible::StaticText : QAccessible::EditableText;
    }
    if (auto textView = as<TextView>(view)) {
        return textView->isEditable() ? QAccessible::EditableText : QAccessible::StaticText;
    }
    if (as<TableView>(view)) {
        return QAccessible::Table;
    }
    if (as<DatePicker>(view)) {
        return QAccessible::SpinBox;
    }
    if (as<ProgressIndicator>(view)) {
        return QAccessible::ProgressBar;
    }
    if (as<ImageView>(view)) {
        return QAccessible::Graphic;
    }
    return QAccessible::Grouping;
}

// The first source that is not blank wins. A field without a label of its own, tied to one showing
// "Email ", is named "Email"; without the tie it falls back to its tooltip and then to its
// placeholder.
QString ViewDescription::name(const Ref<View>& view) {
    if (!view) {
        return {};
    }
    if (auto label = text(Accessibility::label(*view)); !label.isEmpty()) {
        return label;
    }
    // A view tied to itself is skipped, as shownText could otherwise come back to name for the
    // same view without end.
    if (auto tied = Accessibility::titleUIElement(*view); tied && tied != view) {
        if (auto label = shownText(tied); !label.isEmpty()) {
            return label;
        }
    }
    // A pop-up that does not pull down gives its chosen item as its value, so its title is not
    // used as the name.
    auto popUp = as<PopUpButton>(view);
    if (auto button = as<Button>(view); button && (!popUp || popUp->pullsDown())) {
        if (auto title = text(button->title()); !title.isEmpty()) {
            return title;
        }
    }
    if (isStaticText(view)) {
        return text(as<TextField>(view)->stringValue());
    }
    if (auto textView = as<TextView>(view); textView && !textView->isEditable()) {
        return text(textView->string());
    }
    if (auto tip = text(view->toolTip()); !tip.isEmpty()) {
        return tip;
    }
    if (auto field = as<TextField>(view)) {
        return text(field->placeholderString());
    }
    // A group or an alert (an error view with its what and why) reads as what it shows.
    const auto played = role(view);
    return played == QAccessible::Grouping || played == QAccessible::AlertMessage ? visibleText(view) : QString();
}

// The secure field is turned away first, before the editable field test that it would pass.
QString ViewDescription::value(const Ref<View>& view) {
    if (as<SecureTextField>(view)) {
        return {};
    }
    if (auto field = as<TextField>(view); field && field->isEditable()) {
        // Left untrimmed, unlike names: the text interface counts its offsets in this string, so
        // blanks at the ends must stay.
        return QString::fromStdString(field->stringValue());
    }
    if (auto textView = as<TextView>(view); textView && textView->isEditable()) {
        return QString::fromStdString(textView->string());
    }
    if (auto popUp = as<PopUpButton>(view); popUp && !popUp->pullsDown()) {
        return QString::fromStdString(popUp->titleOfSelectedItem());
    }
    if (auto picker = as<DatePicker>(view)) {
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(picker->dateValue().time_since_epoch());
        // Takes the local calendar date and the date editor's own format, so both give the date in
        // the same form.
        return QLocale().toString(QDateTime::fromMSecsSinceEpoch(ms.count()).date(), QtDatePickerEditor::dateFormat());
    }
    if (auto progress = as<ProgressIndicator>(view); progress && !progress->isIndeterminate()) {
        const double range = progress->maxValue() - progress->minValue();
        // From 20 to 60, a value of 30 is 10 of 40 and reads "25%". An empty range gives "0%"
        // instead of dividing by zero.
        const double fraction = range > 0 ? (progress->doubleValue() - progress->minValue()) / range : 0;
        return QStringLiteral("%1%").arg(std::lround(fraction * 100));
    }
    return {};
}

// A tooltip that already serves as the name is not given again, so it is not read out twice.
QString ViewDescription::description(const Ref<View>& view) {
    auto tip = text(view->toolTip());
    return tip == name(view) ? QString() : tip;
}

QAccessible::State ViewDescription::state(const Ref<View>& view) {
    QAccessible::State state;
    state.invisible = !isShowing(view);
    const bool staticText = isStaticText(view);
    // A label is never reported as disabled, since it offers nothing to act on.
    if (auto control = as<Control>(view); control && !control->isEnabled() && !staticText) {
        state.disabled = true;
    }
    // Must follow the disabled test, as a disabled control is not offered for focus.
    if (!staticText && !state.disabled && view->acceptsFirstResponder()) {
        state.focusable = true;
        state.focused = isFocused(view);
    }
    if (auto button = as<Button>(view)) {
        if (isCheckable(button)) {
            state.checkable = true;
            state.checked = button->state() == kControlStateValueOn;
            state.checkStateMixed = button->state() == kControlStateValueMixed;
        }
        // The button that answers Return is the window's default one.
        state.defaultButton = button->keyEquivalent() == "\r";
        state.hasPopup = as<PopUpButton>(view) != nullptr;
    }
    if (Accessibility::role(*view) == AccessibilityRole::Tab) {
        state.selectable = true;
        state.selected = Accessibility::isSelected(*view);
    }
    if (auto field = as<TextField>(view)) {
        state.editable = field->isEditable();
        // A label counts as read-only just when its text can be selected; a plain one is neither
        // editable nor read-only.
        state.readOnly = !field->isEditable() && field->isSelectable();
        state.selectableText = field->isSelectable() || field->isEditable();
        state.passwordEdit = as<SecureTextField>(view) != nullptr;
    }
    if (auto textView = as<TextView>(view)) {
        state.multiLine = true;
        state.editable = textView->isEditable();
        state.readOnly = !textView->isEditable();
        state.selectableText = textView->isSelectable() || textView->isEditable();
    }
    if (auto table = as<TableView>(view)) {
        state.multiSelectable = table->allowsMultipleSelection();
    }
    if (auto progress = as<ProgressIndicator>(view)) {
        state.busy = progress->isIndeterminate();
    }
    return state;
}

// The list also acts as the gate for perform, so an action added here needs a branch there.
// Pop-ups come before buttons, as they would match both.
QStringList ViewDescription::actions(const Ref<View>& view) {
    QStringList actions;
    if (auto popUp = as<PopUpButton>(view)) {
        actions << QAccessibleActionInterface::showMenuAction();
    } else if (auto button = as<Button>(view)) {
        actions << (isCheckable(button) ? QAccessibleActionInterface::toggleAction()
                                        : QAccessibleActionInterface::pressAction());
    } else if (as<DatePicker>(view)) {
        actions << QAccessibleActionInterface::increaseAction() << QAccessibleActionInterface::decreaseAction();
    }
    if (auto control = as<Control>(view); control && control->isEnabled() && view->acceptsFirstResponder() &&
                                          !isStaticText(view)) {
        actions << QAccessibleActionInterface::setFocusAction();
    }
    return actions;
}

void ViewDescription::perform(const Ref<View>& view, const QString& action) {
    // A name that the view does not offer is dropped without a sign.
    if (!actions(view).contains(action)) {
        return;
    }
    // The action runs from the event loop once the caller has its answer, so a click that opens
    // something does not hold up the screen reader's call. The weak reference keeps the queue from
    // prolonging the view's life; if the view is gone by then, nothing happens.
    const WeakRef<View> weak = view;
    QTimer::singleShot(0, qApp, [weak, action] {
        auto view = weak.lock();
        if (!view) {
            return;
        }
        // Focus is handled before the kinds, because pickers and buttons offer it too and would
        // otherwise be stepped or clicked.
        if (action == QAccessibleActionInterface::setFocusAction()) {
            if (auto window = view->window()) {
                window->makeFirstResponder(view);
            }
        } else if (auto picker = as<DatePicker>(view)) {
            const auto day = std::chrono::hours(24);
            // Whatever is not an increase is a decrease, as a picker offers only these two besides
            // focus.
            const bool up = action == QAccessibleActionInterface::increaseAction();
            picker->userPickDate(up ? picker->dateValue() + day : picker->dateValue() - day);
        } else if (auto button = as<Button>(view)) {
            // Press, toggle and show menu all come down to a click.
            button->performClick(button);
        }
        if (auto* presenter = QtPresenter::shared()) {
            presenter->setNeedsFrame();
        }
    });
}

// The window must be the key window as well: a first responder in a background window is not
// reported as focused.
bool ViewDescription::isFocused(const Ref<View>& view) {
    auto window = view ? view->window() : nullptr;
    return window && window->isKeyWindow() && window->firstResponder() == view;
}

// A view showing "Upload failed" above "No connection" gives "Upload failed No connection".
QString ViewDescription::visibleText(const Ref<View>& view) {
    QStringList texts;
    collectTexts(view, texts);
    return texts.join(QLatin1Char(' '));
}

bool ViewDescription::isShowing(const Ref<View>& view) {
    auto window = view ? view->window() : nullptr;
    // A spinner that is not drawn while stopped shows nothing until it turns.
    if (auto progress = as<ProgressIndicator>(view);
        progress && !progress->isAnimating() && !progress->isDisplayedWhenStopped()) {
        return false;
    }
    // The window is tested first, and as it is null for a null view, the view is not touched in
    // that case.
    return window && window->isVisible() && !view->isHiddenOrHasHiddenAncestor();
}

}  // namespace kit::qt
