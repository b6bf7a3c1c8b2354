/*
 * Answers a screen reader's questions about one view by locking a weak reference on each call and
 * passing the live view on: names, values, roles, states and actions come from ViewDescription,
 * while tree links and screen rectangles come from AccessibleViews. Nothing is cached, so an
 * answer reflects the view at that moment, and the child list is rebuilt on each request. Once the
 * view is gone, the answers fall back to empty results and an invalid state. The text methods
 * share one test, offersText, with interface_cast, so a secure field's contents do not leave
 * through them.
 */
#include "qt/accessibility/AccessibleView.h"

#include <QDateTime>
#include <QWidget>
#include <algorithm>

#include "appkit/Accessibility.h"
#include "appkit/Button.h"
#include "appkit/DatePicker.h"
#include "appkit/ProgressIndicator.h"
#include "appkit/SecureTextField.h"
#include "appkit/TextField.h"
#include "appkit/TextView.h"
#include "appkit/Window.h"
#include "qt/QtPresenter.h"
#include "qt/accessibility/AccessibleViews.h"
#include "qt/accessibility/ViewDescription.h"

namespace kit::qt {

AccessibleView::AccessibleView(const Ref<View>& view) : view_(view) {}

bool AccessibleView::isValid() const { return !view_.expired(); }

// Goes from the view's window to its widget and then to the top-level widget around it, which is
// the one that carries the window handle. A hidden window or a presenter that is not running gives
// null.
QWindow* AccessibleView::window() const {
    auto v = view();
    auto* presenter = QtPresenter::shared();
    auto* widget = v && v->window() && v->window()->isVisible() && presenter ? presenter->widgetForWindow(v->window())
                                                                             : nullptr;
    return widget ? widget->window()->windowHandle() : nullptr;
}

QList<QPair<QAccessibleInterface*, QAccessible::Relation>> AccessibleView::relations(
    QAccessible::Relation match) const {
    QList<QPair<QAccessibleInterface*, QAccessible::Relation>> found;
    auto v = view();
    auto label = v ? Accessibility::titleUIElement(*v) : nullptr;
    // The argument is a set of flags, so a caller asking only for other relations gets an empty
    // list even when a label exists.
    if (label && (match & QAccessible::Label)) {
        if (auto* labelInterface = AccessibleViews::forView(label)) {
            found.append({labelInterface, QAccessible::Label});
        }
    }
    return found;
}

// Count, index lookup and child access each call this, so an index stays right only while the view
// tree and the edited field do not change.
std::vector<QAccessibleInterface*> AccessibleView::children() const {
    return AccessibleViews::interfacesOf(AccessibleViews::childrenOf(view()));
}

QAccessibleInterface* AccessibleView::childAt(int x, int y) const { return AccessibleViews::childAt(children(), x, y); }

QAccessibleInterface* AccessibleView::parent() const { return AccessibleViews::parentOf(view()); }

// With three children, 0 to 2 answer, while -1 and 3 give null.
QAccessibleInterface* AccessibleView::child(int index) const {
    auto all = children();
    return index >= 0 && std::size_t(index) < all.size() ? all[std::size_t(index)] : nullptr;
}

int AccessibleView::childCount() const { return int(children().size()); }

// Compares addresses, which works because AccessibleViews keeps one interface for a living view
// and hands out that same one each time.
int AccessibleView::indexOfChild(const QAccessibleInterface* child) const {
    auto all = children();
    auto it = std::find(all.begin(), all.end(), child);
    return it == all.end() ? -1 : int(it - all.begin());
}

QString AccessibleView::text(QAccessible::Text t) const {
    auto v = view();
    if (!v) {
        return {};
    }
    switch (t) {
        case QAccessible::Name:
            return ViewDescription::name(v);
        case QAccessible::Value:
            return ViewDescription::value(v);
        case QAccessible::Description:
            return ViewDescription::description(v);
        default:
            return {};
    }
}

// Only the value of an editable, enabled text field can be set; other requests are dropped without
// a sign. The new text goes in through userSetText, and a frame is requested so that the change
// gets drawn.
void AccessibleView::setText(QAccessible::Text t, const QString& text) {
    auto field = std::dynamic_pointer_cast<TextField>(view());
    if (t == QAccessible::Value && field && field->isEditable() && field->isEnabled()) {
        field->userSetText(text.toStdString());
        QtPresenter::shared()->setNeedsFrame();
    }
}

// Uses the visible rectangle, and as AccessibleViews::childAt tests this result, a point outside
// that part does not find the view.
QRect AccessibleView::rect() const {
    auto v = view();
    return v ? AccessibleViews::screenRect(v, v->visibleRect()) : QRect();
}

QAccessible::Role AccessibleView::role() const {
    auto v = view();
    return v ? ViewDescription::role(v) : QAccessible::NoRole;
}

QAccessible::State AccessibleView::state() const {
    auto v = view();
    if (!v) {
        QAccessible::State gone;
        gone.invalid = true;
        return gone;
    }
    return ViewDescription::state(v);
}

// Each base class sits at its own offset in the object, so the static_cast to the requested base
// is needed: Qt casts the untyped pointer straight back to that type. The action interface is
// given for a view without actions too, whose list of names is then empty.
void* AccessibleView::interface_cast(QAccessible::InterfaceType type) {
    auto v = view();
    if (type == QAccessible::ActionInterface) {
        return static_cast<QAccessibleActionInterface*>(this);
    }
    if (type == QAccessible::ValueInterface &&
        (std::dynamic_pointer_cast<ProgressIndicator>(v) || std::dynamic_pointer_cast<DatePicker>(v))) {
        return static_cast<QAccessibleValueInterface*>(this);
    }
    if (type == QAccessible::TextInterface && offersText(v)) {
        return static_cast<QAccessibleTextInterface*>(this);
    }
    return nullptr;
}

// The secure field is ruled out first, as it would also pass the text field test below.
bool AccessibleView::offersText(const Ref<View>& view) {
    if (std::dynamic_pointer_cast<SecureTextField>(view)) {
        return false;
    }
    auto field = std::dynamic_pointer_cast<TextField>(view);
    auto textView = std::dynamic_pointer_cast<TextView>(view);
    return (field && field->isEditable()) || (textView && textView->isEditable()) ||
           std::dynamic_pointer_cast<DatePicker>(view);
}

void AccessibleView::selection(int selectionIndex, int* startOffset, int* endOffset) const {
    *startOffset = 0;
    *endOffset = 0;
}

// A negative end means the end of the text. With "hello", 1 to 3 gives "el", 2 to -1 gives "llo",
// and 3 to 1 gives an empty string because the end is raised to the start. The start is clamped
// first, since it serves as the lower bound for the end.
QString AccessibleView::text(int startOffset, int endOffset) const {
    auto v = view();
    const QString all = offersText(v) ? ViewDescription::value(v) : QString();
    startOffset = std::clamp(startOffset, 0, int(all.size()));
    endOffset = endOffset < 0 ? int(all.size()) : std::clamp(endOffset, startOffset, int(all.size()));
    return all.mid(startOffset, endOffset - startOffset);
}

int AccessibleView::characterCount() const {
    auto v = view();
    return offersText(v) ? int(ViewDescription::value(v).size()) : 0;
}

// One run without attributes covers the whole text, whatever offset is asked about.
QString AccessibleView::attributes(int offset, int* startOffset, int* endOffset) const {
    *startOffset = 0;
    *endOffset = characterCount();
    return {};
}

QStringList AccessibleView::actionNames() const {
    auto v = view();
    return v ? ViewDescription::actions(v) : QStringList();
}

void AccessibleView::doAction(const QString& actionName) {
    if (auto v = view()) {
        ViewDescription::perform(v, actionName);
    }
}

// Answers for the press action alone, and only for the two key equivalents that are control
// characters: carriage return and escape. Another key equivalent gives an empty list.
QStringList AccessibleView::keyBindingsForAction(const QString& actionName) const {
    auto button = std::dynamic_pointer_cast<Button>(view());
    if (button && actionName == QAccessibleActionInterface::pressAction() && button->keyEquivalent() == "\r") {
        return {QStringLiteral("Return")};
    }
    if (button && actionName == QAccessibleActionInterface::pressAction() && button->keyEquivalent() == "\x1b") {
        return {QStringLiteral("Escape")};
    }
    return {};
}

namespace {

// A date as a number: its day, counted from the start of the calendar.
QVariant dayOf(DatePicker::Date date) {
    // The time is turned into a local calendar date before it is counted, so the time of day drops
    // out and neighbouring days differ by exactly 1. The date 1 January 1970 gives 2440588.
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(date.time_since_epoch());
    return QVariant(double(QDateTime::fromMSecsSinceEpoch(ms.count()).date().toJulianDay()));
}

}  // namespace

// A view that is neither a date picker nor a progress indicator gives an empty variant, as does
// one that is gone.
QVariant AccessibleView::currentValue() const {
    auto v = view();
    if (auto picker = std::dynamic_pointer_cast<DatePicker>(v)) {
        return dayOf(picker->dateValue());
    }
    auto progress = std::dynamic_pointer_cast<ProgressIndicator>(v);
    return progress ? QVariant(progress->doubleValue()) : QVariant();
}

// A picker without a latest date gives an empty variant instead of an invented limit; minimumValue
// treats the earliest date the same way.
QVariant AccessibleView::maximumValue() const {
    auto v = view();
    if (auto picker = std::dynamic_pointer_cast<DatePicker>(v)) {
        return picker->maxDate() ? dayOf(*picker->maxDate()) : QVariant();
    }
    auto progress = std::dynamic_pointer_cast<ProgressIndicator>(v);
    return progress ? QVariant(progress->maxValue()) : QVariant();
}

QVariant AccessibleView::minimumValue() const {
    auto v = view();
    if (auto picker = std::dynamic_pointer_cast<DatePicker>(v)) {
        return picker->minDate() ? dayOf(*picker->minDate()) : QVariant();
    }
    auto progress = std::dynamic_pointer_cast<ProgressIndicator>(v);
    return progress ? QVariant(progress->minValue()) : QVariant();
}

}  // namespace kit::qt
