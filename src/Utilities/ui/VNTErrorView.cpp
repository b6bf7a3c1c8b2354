#include "Utilities/ui/VNTErrorView.h"

#include "Utilities/NSError+VantoraUtils.h"
#include "appkit/AccessibilityAnnouncement.h"

void VNTErrorView::postInit() {
    kit::View::postInit();
    registerAction("retryButtonAction", [this](const kit::Ref<kit::Object>&) { retryButtonAction(); });
}

void VNTErrorView::setPresentingError(const kit::Ref<kit::Error>& error) {
    presentingError_ = error;
    fadeView(sharedAs<kit::View>(), error != nullptr);
    if (!error) {
        return;
    }
    if (auto what = whatLabel()) {
        what->setStringValue(VantoraUtils::whatNearestOrDefault(error));
    }
    if (auto why = whyLabel()) {
        why->setStringValue(VantoraUtils::whyNearest(error).value_or(""));
    }
    // A screen reader reads out what failed and why, as a sighted person sees the view fade in.
    kit::AccessibilityAnnouncement::post(sharedAs<kit::View>());
}

void VNTErrorView::setRetryButton(const kit::Ref<kit::Button>& button) {
    retryButton_ = button;
    if (button) {
        button->setTarget(shared_from_this());
        button->setAction("retryButtonAction");
    }
}

void VNTErrorView::retryButtonAction() {
    // Held for the run: a retry block may clear the error.
    auto error = presentingError_;
    VantoraUtils::recoveryErrorRecursive(error);
}
