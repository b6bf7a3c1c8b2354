#pragma once

#include <optional>
#include <string>

#include "appkit/Button.h"
#include "appkit/DatePicker.h"
#include "appkit/Popover.h"
#include "foundation/DateFormatter.h"

// A date shown as a button's title; pressing the button opens a popover with a date
// picker, and picking a date shows it on the button, closes the popover and sends the
// control's action once, by which time the picker holds the new date. Main thread only.
class VNTDatePickerControl : public kit::Control, public kit::DatePickerCellDelegate {
public:
    using kit::Control::Control;
    void postInit() override;

    // A new formatter with the medium date style and no time.
    static kit::Ref<kit::DateFormatter> defaultFormatter();

    // Outlets of the interface file.
    const kit::Ref<kit::DatePicker>& picker() const { return picker_; }
    void setPicker(const kit::Ref<kit::DatePicker>& picker) { picker_ = picker; }
    kit::Ref<kit::Button> targetButton() const { return targetButton_.lock(); }
    // Also becomes the target view when none is set yet.
    void setTargetButton(const kit::Ref<kit::Button>& button);
    kit::Ref<kit::View> targetView() const { return targetView_.lock(); }
    void setTargetView(const kit::Ref<kit::View>& view) { targetView_ = view; }
    const kit::Ref<kit::Popover>& popover() const { return popover_; }
    void setPopover(const kit::Ref<kit::Popover>& popover) { popover_ = popover; }
    // The edge of the button at which the popover opens; the minimum-y edge after awaking.
    unsigned popoverEdge() const { return popoverEdge_; }
    void setPopoverEdge(unsigned edge) { popoverEdge_ = edge; }

    // Gives the control the interface files' popover: its content is a calendar, the
    // control's picker once the content loads, which screen readers read by the name given.
    void makePopoverWithCalendar(const std::string& name);

    // Connects the picker and the button to the control and sets the control's formatter.
    void awakeFromNib() override;
    // Each date the picker proposes is a pick.
    void datePickerCellValidateProposedDateValue(const kit::Ref<kit::DatePickerCell>& cell,
                                                 std::chrono::system_clock::time_point& proposedDate,
                                                 double& proposedTimeInterval) override;
    void datePickerAction(const kit::Ref<kit::Object>& sender);
    // Opens the popover at the button; nothing without a button on screen or a popover.
    void buttonAction(const kit::Ref<kit::Object>& sender);

private:
    // Shows the picker's date on the button, closes the popover and sends the action.
    void didPick();

    kit::Ref<kit::DatePicker> picker_;
    kit::WeakRef<kit::Button> targetButton_;
    kit::WeakRef<kit::View> targetView_;
    kit::Ref<kit::Popover> popover_;
    unsigned popoverEdge_ = kit::kRectEdgeMinY;
    // The proposed date already reported, whose picker action must not report it again.
    std::optional<kit::DatePicker::Date> reportedProposal_;
};
