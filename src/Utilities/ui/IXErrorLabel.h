#pragma once

#include <set>
#include <vector>

#include "appkit/Button.h"
#include "appkit/TextField.h"
#include "foundation/NotificationCenter.h"
#include "Utilities/ui/NSControlActionProxy.h"
#include "Utilities/ui/VNTErrorPresenter.h"

// A label for short, non-critical errors: it shows the nearest why text of its error and
// clears itself as soon as the user presses one of its registered buttons (before the
// button's own action runs) or edits one of its registered text fields. Enabled exactly
// while an error is set. Main thread only.
class IXErrorLabel : public kit::TextField, public VNTErrorPresenter {
public:
    using kit::TextField::TextField;
    ~IXErrorLabel() override;
    void postInit() override;

    kit::Ref<kit::Error> presentingError() const override { return presentingError_; }
    // The nearest why text, or a single space for none (so the label keeps its height).
    void setPresentingError(const kit::Ref<kit::Error>& error) override;

    // Outlet collections of the interface file, registered when the label awakes.
    const std::vector<kit::Ref<kit::Button>>& clearButtons() const { return clearButtons_; }
    void setClearButtons(std::vector<kit::Ref<kit::Button>> buttons) { clearButtons_ = std::move(buttons); }
    const std::vector<kit::Ref<kit::TextField>>& clearTextFields() const { return clearTextFields_; }
    void setClearTextFields(std::vector<kit::Ref<kit::TextField>> fields) { clearTextFields_ = std::move(fields); }

    // A button whose press clears the error; a button registered twice is wrapped once.
    void registerClearButton(const kit::Ref<kit::Button>& button);
    // A text field whose edits clear the error; a field registered twice is observed twice.
    void registerClearTextField(const kit::Ref<kit::TextField>& field);

    void onClear(const kit::Ref<kit::Object>& sender);
    void onClearTextFieldChangedNotification(const kit::Notification& notification);

    void awakeFromNib() override;

private:
    kit::Ref<kit::Error> presentingError_;
    std::vector<kit::Ref<kit::Button>> clearButtons_;
    std::vector<kit::Ref<kit::TextField>> clearTextFields_;
    std::set<kit::Ref<kit::Button>> clearButtonsSet_;
    std::set<kit::Ref<kit::TextField>> clearTextFieldsSet_;
    // The proxies on the registered buttons; the buttons hold them weakly.
    std::vector<kit::Ref<NSControlActionProxy>> clearButtonsActions_;
    std::vector<kit::NotificationCenter::Token> observations_;
};
