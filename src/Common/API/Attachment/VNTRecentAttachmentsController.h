#pragma once

#include <functional>

#include "Common/API/Attachment/VNTRecentAttachments.h"
#include "Framework/VNTTargetViewController.h"

// The controller of the recent-uploads picker. Its list loads when its view enters a window
// before the list has loaded, and whenever the controller is added to a parent. Done
// ("doneAction:") calls `didSelect`, which the compose window installs. Main thread only.
class VNTRecentAttachmentsController : public VNTTargetViewController {
public:
    using DidSelect = std::function<void()>;
    using VNTTargetViewController::VNTTargetViewController;

    // Registers the Done action.
    void postInit() override;

    kit::Ref<VNTRecentAttachments> remoteList() const { return remoteList_; }
    void setRemoteList(kit::Ref<VNTRecentAttachments> list) { remoteList_ = std::move(list); }
    DidSelect didSelect() const { return didSelect_; }
    void setDidSelect(DidSelect block) { didSelect_ = std::move(block); }

    void viewDidMoveToWindow() override;
    // Sent by whoever embeds the controller, once it has a parent (or none).
    virtual void didMoveToParentViewController(const kit::Ref<kit::ViewController>& parent);

    // Fills the picker from the compose window's attachments.
    void updateSelectedAttachments(const VNTRecentAttachments::Attachments& attachments);
    void doneAction(const kit::Ref<kit::Object>& sender);
    void done();

private:
    // Loads the list on the controller's target queue when the list has no queue of its own.
    void loadList();

    kit::Ref<VNTRecentAttachments> remoteList_;
    DidSelect didSelect_;
};
