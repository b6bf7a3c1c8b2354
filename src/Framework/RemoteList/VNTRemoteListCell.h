#pragma once

#include "appkit/Button.h"
#include "appkit/ImageView.h"
#include "appkit/ProgressIndicator.h"
#include "appkit/TableCellView.h"
#include "appkit/TextField.h"
#include "foundation/Progress.h"
#include "Utilities/ui/VNTErrorButton.h"
#include "Utilities/ui/VNTErrorPresenter.h"
#include "Utilities/ui/VNTToolBox.h"

// The identifier under which a list's table makes its row cells.
inline constexpr const char* VNTRemoteListCellID = "VNTRemoteListCellID";

// The row of every remote list: the item's title and subtitle, its file-type icon, a check
// box, tools shown on hover, an error view (error button and retry control) and a progress
// view (indicator and cancel-upload button). The list fills it with the item's last error
// and its running upload's progress and then calls updateSubviews: an error hides the
// progress, and the tools show only while there is neither. Views fade in and out only when
// their state changes, so refilling a row in the same state animates nothing. The retry
// control sends "recoveryError:" to the cell. Made by the interface file; main thread only.
class VNTRemoteListCell : public kit::TableCellView, public VNTErrorPresenter {
public:
    using kit::TableCellView::TableCellView;
    void postInit() override;

    // Outlets.
    kit::Ref<kit::TextField> titleLabel() const { return titleLabel_.lock(); }
    void setTitleLabel(const kit::Ref<kit::TextField>& label) { titleLabel_ = label; }
    kit::Ref<kit::TextField> subtitleLabel() const { return subtitleLabel_.lock(); }
    void setSubtitleLabel(const kit::Ref<kit::TextField>& label) { subtitleLabel_ = label; }
    kit::Ref<kit::ImageView> iconImageView() const { return iconImageView_.lock(); }
    void setIconImageView(const kit::Ref<kit::ImageView>& view) { iconImageView_ = view; }
    kit::Ref<kit::Button> checkbox() const { return checkbox_.lock(); }
    void setCheckbox(const kit::Ref<kit::Button>& button) { checkbox_ = button; }
    kit::Ref<VNTToolBox> tools() const { return tools_.lock(); }
    void setTools(const kit::Ref<VNTToolBox>& tools) { tools_ = tools; }
    kit::Ref<kit::View> errorView() const { return errorView_.lock(); }
    void setErrorView(const kit::Ref<kit::View>& view) { errorView_ = view; }
    kit::Ref<VNTErrorButton> errorButton() const { return errorButton_.lock(); }
    void setErrorButton(const kit::Ref<VNTErrorButton>& button) { errorButton_ = button; }
    kit::Ref<kit::View> progressView() const { return progressView_.lock(); }
    void setProgressView(const kit::Ref<kit::View>& view) { progressView_ = view; }
    kit::Ref<kit::ProgressIndicator> progressIndicator() const { return progressIndicator_.lock(); }
    void setProgressIndicator(const kit::Ref<kit::ProgressIndicator>& indicator) { progressIndicator_ = indicator; }
    kit::Ref<kit::Button> cancelUploadButton() const { return cancelUploadButton_.lock(); }
    void setCancelUploadButton(const kit::Ref<kit::Button>& button) { cancelUploadButton_ = button; }

    // The error shown in the row, handed on to the error button.
    kit::Ref<kit::Error> presentingError() const override { return presentingError_; }
    void setPresentingError(const kit::Ref<kit::Error>& error) override;
    // The progress of the row's running upload, mirrored by the indicator.
    kit::Ref<kit::Progress> progress() const { return progress_; }
    void setProgress(const kit::Ref<kit::Progress>& progress);

    bool errorViewVisible() const { return errorViewVisible_; }
    // Fades the error view in or out when the value changes.
    void setErrorViewVisible(bool visible);
    bool progressViewVisible() const { return progressViewVisible_; }
    // Fades the progress view in or out when the value changes; the indicator shows and
    // animates only while it is visible.
    void setProgressViewVisible(bool visible);

    // Lets the tools show only while the row has neither an error nor a progress.
    void awakeFromNib() override;
    // Back to the state without error and progress: both views hidden at once, the cancel
    // button enabled. The error button and the indicator keep theirs until the next filling.
    void prepareForReuse() override;
    // Shows the error view for an error, else the progress view for a progress, and lets the
    // tools decide again whether to show.
    void updateSubviews();
    // Runs the retry blocks of the shown error's chain (a failed list operation queues its
    // retry).
    void recoveryError(const kit::Ref<kit::Object>& sender);

private:
    kit::WeakRef<kit::TextField> titleLabel_;
    kit::WeakRef<kit::TextField> subtitleLabel_;
    kit::WeakRef<kit::ImageView> iconImageView_;
    kit::WeakRef<kit::Button> checkbox_;
    kit::WeakRef<VNTToolBox> tools_;
    kit::WeakRef<kit::View> errorView_;
    kit::WeakRef<VNTErrorButton> errorButton_;
    kit::WeakRef<kit::View> progressView_;
    kit::WeakRef<kit::ProgressIndicator> progressIndicator_;
    kit::WeakRef<kit::Button> cancelUploadButton_;

    kit::Ref<kit::Error> presentingError_;
    kit::Ref<kit::Progress> progress_;
    bool errorViewVisible_ = false;
    bool progressViewVisible_ = false;
};
