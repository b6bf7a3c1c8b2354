/*
 * Keeps a map of Qt editors keyed by the picker's address and re-reads the model into them
 * whenever they are placed. adopt records a picker with a geometry observer, place then creates,
 * moves, hides or refreshes its widget, and remove drops the entry together with the observer.
 * User choices travel the other way: the widget's signal reaches pick, which waits for the event
 * loop, hands the date to the model and calls place again so that the widget shows what the model
 * kept. Entries hold weak references, so the map keeps no picker alive.
 */
#include "qt/QtDatePickerEditor.h"

#include <QCalendarWidget>
#include <QDateEdit>
#include <QDateTime>
#include <QTimer>
#include <QWidget>

#include "appkit/Window.h"
#include "qt/ActionScope.h"
#include "qt/QtPlatformPieces.h"
#include "qt/QtPresenter.h"

namespace kit::qt {
namespace {

QDateTime local(DatePicker::Date date) {
    return QDateTime::fromMSecsSinceEpoch(
        std::chrono::duration_cast<std::chrono::milliseconds>(date.time_since_epoch()).count());
}

DatePicker::Date modelDate(const QDateTime& date) {
    return DatePicker::Date(std::chrono::milliseconds(date.toMSecsSinceEpoch()));
}

// The picker's date and bounds on the editor, without the editor reporting them as picks.
void takeModel(QWidget& widget, const DatePicker& picker) {
    QSignalBlocker quiet(&widget);
    widget.setEnabled(picker.isEnabled());
    // A missing bound becomes an explicit wide one, so a bound the model has dropped does not
    // linger on the editor.
    QDate earliest = picker.minDate() ? local(*picker.minDate()).date() : QDate(100, 1, 1);
    QDate latest = picker.maxDate() ? local(*picker.maxDate()).date() : QDate(9999, 12, 31);
    if (auto* calendar = qobject_cast<QCalendarWidget*>(&widget)) {
        // The range goes before the date because both widgets clamp a date to their current range.
        // Going from January bounds to March bounds with 5 March, setting the date first would
        // leave 31 January, which the new range would then pull to 1 March.
        calendar->setDateRange(earliest, latest);
        calendar->setSelectedDate(local(picker.dateValue()).date());
    } else if (auto* field = qobject_cast<QDateEdit*>(&widget)) {
        field->setDateRange(earliest, latest);
        field->setDate(local(picker.dateValue()).date());
    }
}

}  // namespace

QtDatePickerEditor::QtDatePickerEditor() {
    DatePicker::setScreenEditor([this](const Ref<DatePicker>& picker) { adopt(picker); });
}

QWidget* QtDatePickerEditor::editorFor(const Ref<DatePicker>& picker) {
    auto* pieces = QtPlatformPieces::shared();
    if (!pieces) {
        return nullptr;
    }
    const auto& editors = pieces->datePickerEditor().editors_;
    auto found = editors.find(picker.get());
    if (found == editors.end() || !found->second.widget || !found->second.widget->isVisible()) {
        return nullptr;
    }
    return found->second.widget;
}

QtDatePickerEditor::~QtDatePickerEditor() {
    // The handler goes first so that no picker is adopted while the map empties; remove erases the
    // first entry each time, which ends the loop.
    DatePicker::setScreenEditor(nullptr);
    while (!editors_.empty()) {
        remove(editors_.begin()->first);
    }
}

void QtDatePickerEditor::adopt(const Ref<DatePicker>& picker) {
    auto* presenter = QtPresenter::shared();
    const DatePicker* key = picker.get();
    if (auto known = editors_.find(key); known != editors_.end()) {
        if (known->second.picker.lock() == picker) {
            return;
        }
        remove(key);  // a picker gone since, whose place a new one took
    }
    if (!presenter) {
        return;
    }
    // Called after each frame in which the picker moved, showed or hid.
    int observer = presenter->addGeometryObserver(picker, [this, key] { place(key); });
    // The entry must exist before place runs, since place finds everything by key and returns at
    // once for an unknown one.
    editors_.emplace(key, Editor{picker, nullptr, observer});
    place(key);
}

void QtDatePickerEditor::remove(const DatePicker* key) {
    auto found = editors_.find(key);
    if (found == editors_.end()) {
        return;
    }
    if (auto* presenter = QtPresenter::shared()) {
        presenter->removeGeometryObserver(found->second.observer);
    }
    ActionScope::retire(found->second.widget.data());
    editors_.erase(found);
}

void QtDatePickerEditor::place(const DatePicker* key) {
    auto found = editors_.find(key);
    if (found == editors_.end()) {
        return;
    }
    auto picker = found->second.picker.lock();
    if (!picker) {
        remove(key);
        return;
    }
    auto* presenter = QtPresenter::shared();
    auto window = picker->window();
    QWidget* parent = presenter && window && window->isVisible() ? presenter->widgetForWindow(window) : nullptr;
    QRect rect = parent ? presenter->rectInWidget(picker) : QRect();
    auto& widget = found->second.widget;
    if (!parent || rect.isEmpty() || picker->isHiddenOrHasHiddenAncestor()) {
        // Hidden rather than destroyed, so the same widget can come back when the picker shows
        // again.
        if (widget) {
            widget->hide();
        }
        return;
    }
    // A picker that moved to another window needs a new editor, as this one is a child of the old
    // window's widget.
    if (widget && widget->parentWidget() != parent) {
        ActionScope::retire(widget.data());
        widget = nullptr;
    }
    if (!widget) {
        widget = makeEditor(picker, parent);
    }
    takeModel(*widget, *picker);
    widget->setGeometry(rect);
    widget->show();
    widget->raise();
}

QWidget* QtDatePickerEditor::makeEditor(const Ref<DatePicker>& picker, QWidget* parent) {
    // The signal handlers hold the picker weakly, so an open editor does not prolong its life.
    WeakRef<DatePicker> weakPicker = picker;
    if (picker->datePickerStyle() == DatePickerStyle::ClockAndCalendar) {
        auto* calendar = new QCalendarWidget(parent);
        calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
        calendar->setGridVisible(false);
        // The calendar's own month arrows and year field show no text: screen readers read
        // them by these names.
        for (auto [part, name] : {std::pair{"qt_calendar_prevmonth", "Previous month"},
                                  {"qt_calendar_nextmonth", "Next month"}, {"qt_calendar_yearedit", "Year"}}) {
            if (auto* widget = calendar->findChild<QWidget*>(QLatin1String(part))) {
                widget->setAccessibleName(QString::fromLatin1(name));
            }
        }
        // A mouse click emits clicked and Return emits activated; takeModel's setSelectedDate
        // emits neither.
        connect(calendar, &QCalendarWidget::clicked, this, [this, weakPicker](QDate date) { pick(weakPicker, date); });
        connect(calendar, &QCalendarWidget::activated, this,
                [this, weakPicker](QDate date) { pick(weakPicker, date); });
        return calendar;
    }
    auto* field = new QDateEdit(parent);
    field->setCalendarPopup(true);
    field->setDisplayFormat(dateFormat());
    connect(field, &QDateEdit::dateChanged, this, [this, weakPicker](QDate date) { pick(weakPicker, date); });
    return field;
}

QString QtDatePickerEditor::dateFormat() {
    QString format = QLocale().dateFormat(QLocale::ShortFormat);
    // The check keeps a four-digit year whole: replacing inside "yyyy" would match twice and give
    // eight letters. "M/d/yy" becomes "M/d/yyyy".
    if (!format.contains(QStringLiteral("yyyy"))) {
        format.replace(QStringLiteral("yy"), QStringLiteral("yyyy"));
    }
    return format;
}

void QtDatePickerEditor::pick(const WeakRef<DatePicker>& weakPicker, const QDate& date) {
    // After the editor's signal: the model may close the editor's window as it hears the pick.
    QTimer::singleShot(0, this, [this, weakPicker, date] {
        // The event loop has run since the signal, so the picker may be gone by now.
        auto picker = weakPicker.lock();
        if (!picker) {
            return;
        }
        // Just the day changes: with the model at 5 March 14:30, picking 9 March sends 9 March
        // 14:30.
        QDateTime picked = local(picker->dateValue());
        picked.setDate(date);
        ActionScope running;
        picker->userPickDate(modelDate(picked));
        if (auto* presenter = QtPresenter::shared()) {
            presenter->flushFrame();
        }
        // The delegate may have changed the date: the editor shows the model's.
        place(picker.get());
    });
}

}  // namespace kit::qt
