#pragma once

#include <chrono>
#include <optional>

#include "appkit/ActionCell.h"

namespace kit {

class DatePickerCell;

// Hears each date the user proposes and may change it. A cell holds its delegate weakly.
class DatePickerCellDelegate {
public:
    virtual ~DatePickerCellDelegate() = default;
    virtual void datePickerCellValidateProposedDateValue(const Ref<DatePickerCell>& cell,
                                                         std::chrono::system_clock::time_point& proposedDate,
                                                         double& proposedTimeInterval) {}
};

// The date of a date picker with its bounds.
class DatePickerCell : public ActionCell {
public:
    using Date = std::chrono::system_clock::time_point;

    Date dateValue() const { return date_; }
    void setDateValue(Date date) { date_ = date; redraw(); }
    double timeInterval() const { return timeInterval_; }
    void setTimeInterval(double seconds) { timeInterval_ = seconds; }
    const std::optional<Date>& minDate() const { return minDate_; }
    void setMinDate(std::optional<Date> date) { minDate_ = date; }
    const std::optional<Date>& maxDate() const { return maxDate_; }
    void setMaxDate(std::optional<Date> date) { maxDate_ = date; }
    // The date moved into the bounds.
    Date clamped(Date date) const;

    Ref<DatePickerCellDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const Ref<DatePickerCellDelegate>& delegate) { delegate_ = delegate; }

private:
    Date date_ = std::chrono::system_clock::now();
    double timeInterval_ = 0;
    std::optional<Date> minDate_;
    std::optional<Date> maxDate_;
    std::weak_ptr<DatePickerCellDelegate> delegate_;
};

}  // namespace kit
