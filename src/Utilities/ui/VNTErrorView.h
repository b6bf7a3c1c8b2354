#pragma once

#include "appkit/Button.h"
#include "appkit/TextField.h"
#include "Utilities/ui/VNTErrorPresenter.h"

// Shows what failed and why, with a button that retries: the retry blocks of the shown
// error's chain run when it is pressed. It fades in for an error and out when cleared.
// Main thread only.
class VNTErrorView : public kit::View, public VNTErrorPresenter {
public:
    using kit::View::View;
    void postInit() override;

    kit::Ref<kit::Error> presentingError() const override { return presentingError_; }
    // Shows the nearest what text (or a default) and the nearest why text; clearing leaves
    // the texts as they were.
    void setPresentingError(const kit::Ref<kit::Error>& error) override;

    kit::Ref<kit::TextField> whatLabel() const { return whatLabel_.lock(); }
    void setWhatLabel(const kit::Ref<kit::TextField>& label) { whatLabel_ = label; }
    kit::Ref<kit::TextField> whyLabel() const { return whyLabel_.lock(); }
    void setWhyLabel(const kit::Ref<kit::TextField>& label) { whyLabel_ = label; }
    kit::Ref<kit::Button> retryButton() const { return retryButton_.lock(); }
    // Keeps the button weakly and makes the view its target with "retryButtonAction".
    void setRetryButton(const kit::Ref<kit::Button>& button);

    // Runs the retry blocks of the shown error's chain, innermost first.
    void retryButtonAction();

private:
    kit::Ref<kit::Error> presentingError_;
    kit::WeakRef<kit::TextField> whatLabel_;
    kit::WeakRef<kit::TextField> whyLabel_;
    kit::WeakRef<kit::Button> retryButton_;
};
