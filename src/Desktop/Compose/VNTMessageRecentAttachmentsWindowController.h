#pragma once

#include <functional>

#include "Common/API/Attachment/VNTRecentAttachmentsController.h"
#include "appkit/WindowController.h"

// The window of the recent-uploads picker, shown as a sheet on a compose window; the
// initial scene of the storyboard "MessageRecents". Whoever shows the sheet sets closeWindow
// to end it; the picker's Done and Cancel run it. Main thread only.
class VNTMessageRecentAttachmentsWindowController : public kit::WindowController {
public:
    static constexpr const char* kStoryboardName = "MessageRecents";
    static constexpr const char* kSceneIdentifier = "MessageRecentsWindow";
    // The title of its window, named after what it lists.
    static constexpr const char* kWindowTitle = "Recent Uploads";
    static constexpr const char* kPickerSceneIdentifier = "MessageRecentsPicker";

    using kit::WindowController::WindowController;

    const std::function<void()>& closeWindow() const { return closeWindow_; }
    void setCloseWindow(std::function<void()> block) { closeWindow_ = std::move(block); }

    // The picker, the window's content view controller; none before the window loads.
    kit::Ref<VNTRecentAttachmentsController> viewController();

    // Loads the window, then fills the picker from the compose window's attachments.
    void updateSelectedAttachments(const VNTRecentAttachments::Attachments& attachments);

    // Registers the storyboard "MessageRecents" of the bundle: this window controller as
    // its initial scene, with the picker (its list, search field, and the Done and Cancel
    // unwind segues) as the window's content.
    static void registerStoryboard(const std::string& bundleKey);

private:
    std::function<void()> closeWindow_;
};
