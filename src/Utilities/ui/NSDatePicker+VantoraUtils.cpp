/*
 * Forwards a picker's date and its two bounds; a missing picker ignores changes, and no date is
 * compared with the bounds here.
 */
#include "Utilities/ui/NSDatePicker+VantoraUtils.h"

namespace VantoraUtils {

// A missing picker answers a default date, which looks like a real one; the bounds answer none
// instead.
PickerDate date(const kit::Ref<kit::DatePicker>& picker) { return picker ? picker->dateValue() : PickerDate(); }

void setDate(const kit::Ref<kit::DatePicker>& picker, PickerDate date) {
    if (picker) {
        picker->setDateValue(date);
    }
}

std::optional<PickerDate> minimumDate(const kit::Ref<kit::DatePicker>& picker) {
    return picker ? picker->minDate() : std::nullopt;
}

// None is passed on to the picker as it is, not turned into a date.
void setMinimumDate(const kit::Ref<kit::DatePicker>& picker, std::optional<PickerDate> date) {
    if (picker) {
        picker->setMinDate(date);
    }
}

std::optional<PickerDate> maximumDate(const kit::Ref<kit::DatePicker>& picker) {
    return picker ? picker->maxDate() : std::nullopt;
}

void setMaximumDate(const kit::Ref<kit::DatePicker>& picker, std::optional<PickerDate> date) {
    if (picker) {
        picker->setMaxDate(date);
    }
}

}  // namespace VantoraUtils
