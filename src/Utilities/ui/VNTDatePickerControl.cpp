/*
 * Opens a calendar popover from a button and turns a pick into a new button title and an action
 * for the owner. makePopoverWithCalendar only sets up a loader; awakeFromNib runs it and then
 * connects picker and button to the actions registered in postInit, so the popover has to exist by
 * then for its calendar to be connected. A pick arrives as a cell proposal, as a picker action or
 * as both, and reportedProposal_ keeps the pair from being reported twice.
 */
#include "Utilities/ui/VNTDatePickerControl.h"

#include "appkit/Accessibility.h"
#include "appkit/ViewController.h"
#include "appkit/Window.h"
#include "Utilities/NSDateFormatter+VantoraUtils.h"
#include "Utilities/ui/NSButton+VantoraUtils.h"

void VNTDatePickerControl::postInit() {
    kit::Control::postInit();
    // The names must match the strings given to setAction in awakeFromNib.
    registerAction("datePickerAction:", [this](const kit::Ref<kit::Object>& sender) { datePickerAction(sender); });
    registerAction("buttonAction:", [this](const kit::Ref<kit::Object>& sender) { buttonAction(sender); });
}

kit::Ref<kit::DateFormatter> VNTDatePickerControl::defaultFormatter() { return VantoraUtils::mediumDateFormatter(); }

void VNTDatePickerControl::setTargetButton(const kit::Ref<kit::Button>& button) {
    targetButton_ = button;
    // A target view set earlier is kept; the button stands in only where there is none.
    if (!targetView()) {
        targetView_ = button;
    }
}

void VNTDatePickerControl::makePopoverWithCalendar(const std::string& name) {
    // Room for a month's days with their names and the month and year above them.
    constexpr kit::Size size{240, 180};
    auto content = kit::make<kit::ViewController>();
    // Weak, because the loader is held by the content of the control's own popover, and a strong
    // reference would let the control keep itself alive.
    const kit::WeakRef<VNTDatePickerControl> weakSelf = sharedAs<VNTDatePickerControl>();
    content->setViewLoader([weakSelf, size, name](kit::ViewController&) {
        auto view = kit::make<kit::View>(kit::Rect{{0, 0}, size});
        auto calendar = kit::make<kit::DatePicker>(kit::Rect{{0, 0}, size});
        calendar->setDatePickerStyle(kit::DatePickerStyle::ClockAndCalendar);
        kit::Accessibility::setLabel(calendar, name);
        view->addSubview(calendar);
        if (auto self = weakSelf.lock()) {
            self->setPicker(calendar);
        }
        return view;
    });
    popover_ = kit::make<kit::Popover>();
    popover_->setContentViewController(content);
    // A click outside closes it without a pick.
    popover_->setBehavior(kit::PopoverBehavior::Transient);
}

void VNTDatePickerControl::awakeFromNib() {
    // The picker is an outlet of the popover's content.
    if (auto content = popover_ ? popover_->contentViewController() : nullptr) {
        // Loading runs the loader, which hands over the calendar, so picker_ can be tested only
        // after this.
        content->loadViewIfNeeded();
    }
    popoverEdge_ = kit::kRectEdgeMinY;
    auto self = shared_from_this();
    if (picker_) {
        picker_->setTarget(self);
        picker_->setAction("datePickerAction:");
    }
    if (auto button = targetButton()) {
        button->setTarget(self);
        button->setAction("buttonAction:");
    }
    setFormatter(defaultFormatter());
    kit::Control::awakeFromNib();
}

void VNTDatePickerControl::datePickerCellValidateProposedDateValue(const kit::Ref<kit::DatePickerCell>&,
                                                                   std::chrono::system_clock::time_point& proposedDate,
                                                                   double&) {
    if (!picker_) {
        return;
    }
    // The owner reads the picker when it hears the action: it must hold the new date then.
    picker_->setDateValue(proposedDate);
    // Read back from the picker and not copied from the proposal, so the comparison in
    // datePickerAction still holds if the picker adjusts the date it is given.
    reportedProposal_ = picker_->dateValue();
    didPick();
}

void VNTDatePickerControl::datePickerAction(const kit::Ref<kit::Object>&) {
    // The action that follows a proposal already reported is the same pick.
    if (reportedProposal_ && picker_ && picker_->dateValue() == *reportedProposal_) {
        reportedProposal_.reset();
        return;
    }
    reportedProposal_.reset();
    didPick();
}

void VNTDatePickerControl::buttonAction(const kit::Ref<kit::Object>&) {
    auto button = targetButton();
    // A popover is placed against a view in a window, so without one the click does nothing.
    if (!button || !button->window() || !popover_) {
        return;
    }
    popover_->showRelativeToRect(button->bounds(), button, popoverEdge_);
}

// The title is set and the popover told to close before the action goes out, so the owner hears of
// the pick last. Without a picker or a date formatter the title stays as it is, but the action is
// still sent.
void VNTDatePickerControl::didPick() {
    auto formatter = std::dynamic_pointer_cast<kit::DateFormatter>(this->formatter());
    if (picker_ && formatter) {
        VantoraUtils::setTitle9(targetButton(), formatter->stringFromDate(picker_->dateValue()));
    }
    if (popover_) {
        popover_->close();
    }
    sendAction(action(), target());
}
