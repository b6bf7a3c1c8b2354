#pragma once

#include <functional>

#include "appkit/Control.h"
#include "appkit/DatePickerCell.h"

namespace kit {

enum class DatePickerStyle { TextFieldAndStepper = 0, ClockAndCalendar = 1, TextField = 2 };
// The parts a picker shows; the platform's bits.
inline constexpr unsigned kDatePickerElementYearMonthDay = 0x00e0;
inline constexpr unsigned kDatePickerElementHourMinute = 0x000c;

// A date with a minimum and a maximum. A date set in code is kept within the bounds; a date
// the user picks is kept within them, then offered to the cell's delegate, which may change
// it, then stored, and the action is sent.
class DatePicker : public Control {
public:
    using Date = DatePickerCell::Date;
    using Control::Control;

    Ref<Cell> makeCell() const override { return make<DatePickerCell>(); }
    Ref<DatePickerCell> datePickerCell() const { return std::dynamic_pointer_cast<DatePickerCell>(cell()); }

    Date dateValue() const { return datePickerCell()->dateValue(); }
    void setDateValue(Date date);
    std::optional<Date> minDate() const { return datePickerCell()->minDate(); }
    void setMinDate(std::optional<Date> date);
    std::optional<Date> maxDate() const { return datePickerCell()->maxDate(); }
    void setMaxDate(std::optional<Date> date);
    DatePickerStyle datePickerStyle() const { return style_; }
    void setDatePickerStyle(DatePickerStyle style) { style_ = style; setNeedsDisplay(true); }
    unsigned datePickerElements() const { return elements_; }
    void setDatePickerElements(unsigned elements) { elements_ = elements; setNeedsDisplay(true); }
    Ref<DatePickerCellDelegate> delegate() const { return datePickerCell()->delegate(); }
    void setDelegate(const Ref<DatePickerCellDelegate>& delegate) { datePickerCell()->setDelegate(delegate); }

    void userPickDate(Date date);

    // Hands each picker that moves into a window to the screen's date editor, which places
    // a real editor over it; headless there is none.
    void viewDidMoveToWindow() override;
    using ScreenEditor = std::function<void(const Ref<DatePicker>& picker)>;
    static void setScreenEditor(ScreenEditor editor);

private:
    DatePickerStyle style_ = DatePickerStyle::TextFieldAndStepper;
    unsigned elements_ = kDatePickerElementYearMonthDay;
};

}  // namespace kit
