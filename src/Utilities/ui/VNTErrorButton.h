#pragma once

#include "appkit/Button.h"
#include "appkit/Popover.h"
#include "appkit/TextField.h"
#include "Utilities/ui/VNTErrorPresenter.h"

// A small caution button for an error: with autoShow it is visible only while an error is
// set, and a press opens a popover with the error's texts (loaded anew from the nib
// "ErrorButton" at each press). Main thread only.
class VNTErrorButton : public kit::Button, public VNTErrorPresenter {
public:
    using kit::Button::Button;

    kit::Ref<kit::Error> presentingError() const override { return presentingError_; }
    // Setting the error it shows already changes nothing.
    void setPresentingError(const kit::Ref<kit::Error>& error) override;

    bool autoShow() const { return autoShow_; }
    void setAutoShow(bool value) { autoShow_ = value; }

    // Outlets, filled when the nib is loaded.
    const kit::Ref<kit::Popover>& popover() const { return popover_; }
    void setPopover(const kit::Ref<kit::Popover>& popover) { popover_ = popover; }
    kit::Ref<kit::TextField> titleLabel() const { return titleLabel_.lock(); }
    void setTitleLabel(const kit::Ref<kit::TextField>& label) { titleLabel_ = label; }
    kit::Ref<kit::TextField> detailsLabel() const { return detailsLabel_.lock(); }
    void setDetailsLabel(const kit::Ref<kit::TextField>& label) { detailsLabel_ = label; }
    kit::Ref<kit::Button> okButton() const { return okButton_.lock(); }
    void setOkButton(const kit::Ref<kit::Button>& button) { okButton_ = button; }

    // Takes the caution image when it has none, and shows itself only with an error when
    // it shows automatically.
    void awakeFromNib() override;
    // The button's own press handling, then the popover when an error is set.
    void mouseDown(const kit::Ref<kit::Event>& event) override;

private:
    void showPopover();
    // Sizes the popover's labels, and the popover with them, to hold the texts whole.
    void layOutPopover(const std::string& titleText, const std::string& detailsText);

    kit::Ref<kit::Error> presentingError_;
    bool autoShow_ = false;
    kit::Ref<kit::Popover> popover_;
    kit::WeakRef<kit::TextField> titleLabel_;
    kit::WeakRef<kit::TextField> detailsLabel_;
    kit::WeakRef<kit::Button> okButton_;
};
