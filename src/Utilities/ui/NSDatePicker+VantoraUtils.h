#pragma once

#include <optional>

#include "appkit/DatePicker.h"

// Short names for a date picker's date and bounds. Main thread only.
namespace VantoraUtils {

using PickerDate = kit::DatePicker::Date;

PickerDate date(const kit::Ref<kit::DatePicker>& picker);
void setDate(const kit::Ref<kit::DatePicker>& picker, PickerDate date);
std::optional<PickerDate> minimumDate(const kit::Ref<kit::DatePicker>& picker);
void setMinimumDate(const kit::Ref<kit::DatePicker>& picker, std::optional<PickerDate> date);
std::optional<PickerDate> maximumDate(const kit::Ref<kit::DatePicker>& picker);
void setMaximumDate(const kit::Ref<kit::DatePicker>& picker, std::optional<PickerDate> date);

}  // namespace VantoraUtils
