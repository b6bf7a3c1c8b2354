/*
 * Moves a date into optional bounds; a bound that is not set does not limit it.
 */
#include "appkit/DatePickerCell.h"

namespace kit {

DatePickerCell::Date DatePickerCell::clamped(Date date) const {
    if (minDate_ && date < *minDate_) {
        date = *minDate_;
    }
    // Checked last, so the maximum wins if the bounds cross.
    if (maxDate_ && date > *maxDate_) {
        date = *maxDate_;
    }
    return date;
}

}  // namespace kit
