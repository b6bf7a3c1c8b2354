/*
 * Keeps a date picker's date within its bounds and handles the user's picks. The date, interval
 * and bounds live in the cell, while one screen editor is shared by all pickers.
 */
#include "appkit/DatePicker.h"

namespace kit {
namespace {

DatePicker::ScreenEditor& screenEditor() {
    static DatePicker::ScreenEditor installed;  // main thread only
    return installed;
}

}  // namespace

void DatePicker::setDateValue(Date date) { datePickerCell()->setDateValue(datePickerCell()->clamped(date)); }

void DatePicker::setMinDate(std::optional<Date> date) {
    datePickerCell()->setMinDate(date);
    // Setting the current date again moves it into the new bounds: with the date on the 5th, a
    // minimum of the 10th makes it the 10th.
    setDateValue(dateValue());
}

void DatePicker::setMaxDate(std::optional<Date> date) {
    datePickerCell()->setMaxDate(date);
    setDateValue(dateValue());
}

void DatePicker::userPickDate(Date date) {
    if (!isEnabled()) {
        return;
    }
    auto cell = datePickerCell();
    Date proposed = cell->clamped(date);
    double interval = cell->timeInterval();
    if (auto d = cell->delegate()) {
        // Both values go by reference, and what the delegate leaves in them is stored without
        // clamping again.
        d->datePickerCellValidateProposedDateValue(cell, proposed, interval);
    }
    cell->setDateValue(proposed);
    cell->setTimeInterval(interval);
    sendAction(action(), target());
}

void DatePicker::viewDidMoveToWindow() {
    Control::viewDidMoveToWindow();
    // This also runs without a window when the picker is taken out of one, and calling an empty
    // std::function would throw.
    if (window() && screenEditor()) {
        screenEditor()(sharedAs<DatePicker>());
    }
}

void DatePicker::setScreenEditor(ScreenEditor editor) { screenEditor() = std::move(editor); }

}  // namespace kit
