/*
 * Turns two stored values, an error and a progress, into what a reused table row shows. The
 * setters store a value and hand it to the error button or indicator, but leave visibility alone,
 * so updateSubviews has to run after them. Between two uses of the row, prepareForReuse clears the
 * values together with the visibility flags.
 */
#include "Framework/RemoteList/VNTRemoteListCell.h"

#include "Utilities/NSError+VantoraUtils.h"
#include "Utilities/ui/NSProgressIndicator+VantoraUtils.h"

void VNTRemoteListCell::postInit() {
    kit::TableCellView::postInit();
    registerAction("recoveryError:", [this](const kit::Ref<kit::Object>& sender) { recoveryError(sender); });
}

void VNTRemoteListCell::setPresentingError(const kit::Ref<kit::Error>& error) {
    presentingError_ = error;
    if (auto button = errorButton()) {
        button->setPresentingError(error);
    }
}

void VNTRemoteListCell::setProgress(const kit::Ref<kit::Progress>& progress) {
    progress_ = progress;
    VantoraUtils::setProgressObject(progressIndicator(), progress);
}

void VNTRemoteListCell::setErrorViewVisible(bool visible) {
    // The flag decides, not the view's own hidden state, so code that hides the view directly must
    // reset the flag as well.
    if (visible == errorViewVisible_) {
        return;
    }
    errorViewVisible_ = visible;
    fadeView(errorView(), visible);
}

void VNTRemoteListCell::setProgressViewVisible(bool visible) {
    if (visible == progressViewVisible_) {
        return;
    }
    progressViewVisible_ = visible;
    fadeView(progressView(), visible);
    if (auto indicator = progressIndicator()) {
        indicator->setHidden(!visible);
        if (visible) {
            indicator->startAnimation();
        } else {
            indicator->stopAnimation();
        }
    }
}

void VNTRemoteListCell::awakeFromNib() {
    kit::TableCellView::awakeFromNib();
    if (auto box = tools()) {
        // The tool box is the cell's own subview: it holds the cell weakly.
        kit::WeakRef<VNTRemoteListCell> weakCell = sharedAs<VNTRemoteListCell>();
        // Reads the cell's values at each call, so a later error or progress counts without
        // setting the block again; once the cell is gone the answer is false.
        box->setCanShow([weakCell] {
            auto cell = weakCell.lock();
            return cell && !cell->presentingError() && !cell->progress();
        });
    }
}

void VNTRemoteListCell::prepareForReuse() {
    kit::TableCellView::prepareForReuse();
    for (const auto& view : {errorView(), progressView()}) {
        if (view) {
            view->setHidden(true);
        }
    }
    if (auto cancel = cancelUploadButton()) {
        cancel->setEnabled(true);
    }
    presentingError_ = nullptr;
    progress_ = nullptr;
    // Must agree with the views hidden above: if this stayed true, the next
    // setErrorViewVisible(true) would return early and leave the new row's error hidden.
    errorViewVisible_ = false;
    progressViewVisible_ = false;
}

void VNTRemoteListCell::updateSubviews() {
    setErrorViewVisible(presentingError_ != nullptr);
    setProgressViewVisible(progress_ && !presentingError_);
    if (auto box = tools()) {
        box->updateVisibility();
    }
}

void VNTRemoteListCell::recoveryError(const kit::Ref<kit::Object>&) {
    // Held for the run: a retry block may refill the row and clear the error.
    const auto error = presentingError_;
    VantoraUtils::recoveryErrorRecursive(error);
}
