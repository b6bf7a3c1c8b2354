#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Common/API/RemoteList/VNTRemoteListViewController.h"
#include "Common/API/VNTApi.h"
#include "Common/Client/VNTTargetApiController.h"
#include "Desktop/FileLinks/VNTFileLinksViewControllerOSX.h"
#include "Utilities/ui/DSClickableURLTextField.h"
#include "Utilities/ui/VNTTabViewController.h"
#include "appkit/Button.h"
#include "appkit/Menu.h"
#include "appkit/ProgressIndicator.h"
#include "appkit/TextField.h"
#include "appkit/View.h"
#include "appkit/WindowDelegate.h"
#include "foundation/URL.h"

// What a signed-in user sees: the file-link list and the tabs of the message lists, embedded
// through segues; buttons to upload, reload, write a message and request files; the server's
// host name as a link; a spinner and a status line for the running tasks; and the Dock badge
// that counts running uploads and sends. The window that holds it cannot be closed through
// its close control. Main thread only.
class VNTMainViewController : public VNTTargetApiController, public kit::WindowDelegate {
public:
    // The text attribute whose value is the server URL in the server field.
    static constexpr const char* kLinkAttributeName = "MyLinkAttributeName";
    static constexpr const char* kUploadPanelMessage = "Select one or more files to send";
    static constexpr const char* kUploadPanelPrompt = "Upload";

    using VNTTargetApiController::VNTTargetApiController;

    // The embedded lists, set by the segues that embed them.
    kit::Ref<VNTFileLinksViewControllerOSX> myFilesTableViewController() const { return myFilesTableViewController_; }
    void setMyFilesTableViewController(const kit::Ref<VNTFileLinksViewControllerOSX>& controller) {
        myFilesTableViewController_ = controller;
    }
    kit::Ref<VNTTabViewController> tabsController() const { return tabsController_; }
    void setTabsController(const kit::Ref<VNTTabViewController>& controller) { tabsController_ = controller; }

    // Outlets; the pop-up menu is held strongly, the views weakly.
    kit::Ref<kit::Menu> popUpMenu() const { return popUpMenu_; }
    void setPopUpMenu(const kit::Ref<kit::Menu>& menu) { popUpMenu_ = menu; }
    kit::Ref<kit::View> fileLinksView() const { return fileLinksView_.lock(); }
    void setFileLinksView(const kit::Ref<kit::View>& view) { fileLinksView_ = view; }
    kit::Ref<kit::TextField> textFieldOperationMessage() const { return textFieldOperationMessage_.lock(); }
    void setTextFieldOperationMessage(const kit::Ref<kit::TextField>& field) { textFieldOperationMessage_ = field; }
    kit::Ref<kit::ProgressIndicator> progressIndicatorOperations() const { return progressIndicatorOperations_.lock(); }
    void setProgressIndicatorOperations(const kit::Ref<kit::ProgressIndicator>& indicator) {
        progressIndicatorOperations_ = indicator;
    }
    kit::Ref<kit::Button> buttonReload() const { return buttonReload_.lock(); }
    void setButtonReload(const kit::Ref<kit::Button>& button) { buttonReload_ = button; }
    kit::Ref<kit::Button> buttonUpload() const { return buttonUpload_.lock(); }
    void setButtonUpload(const kit::Ref<kit::Button>& button) { buttonUpload_ = button; }
    kit::Ref<kit::Button> buttonNewMessage() const { return buttonNewMessage_.lock(); }
    void setButtonNewMessage(const kit::Ref<kit::Button>& button) { buttonNewMessage_ = button; }
    kit::Ref<kit::Button> buttonFileRequest() const { return buttonFileRequest_.lock(); }
    void setButtonFileRequest(const kit::Ref<kit::Button>& button) { buttonFileRequest_ = button; }
    kit::Ref<kit::Button> buttonShowMainMenu() const { return buttonShowMainMenu_.lock(); }
    void setButtonShowMainMenu(const kit::Ref<kit::Button>& button) { buttonShowMainMenu_ = button; }
    kit::Ref<DSClickableURLTextField> serverPathTextField() const { return serverPathTextField_.lock(); }
    void setServerPathTextField(const kit::Ref<DSClickableURLTextField>& field) { serverPathTextField_ = field; }

    kit::Ref<VNTApi> api() const { return VNTApi::shared(); }
    // The host of the account's server address; none when the address has no host.
    std::optional<std::string> serverPath() const;
    // The active tab's list when the active tab shows one, else the file-link list.
    kit::Ref<VNTRemoteListViewController> activeRemoteListController() const;
    // Whether the default window may replace this view; always here.
    virtual bool isMessageCompleted() const { return true; }

    // Shows the server link and an empty status line.
    void viewDidLoad() override;
    // Becomes the delegate of the view's window, unless the window has another one.
    void viewWillAppear(bool animated) override;
    bool windowShouldClose(const kit::Ref<kit::Window>& window) override { return false; }

    // Keeps the embedded file-link list and tab container, and makes the embedded lists its
    // children in the task chain.
    void appearingSegue(const kit::Ref<kit::StoryboardSegue>& segue) override;
    // New messages are refused until the account's client info is loaded, so that the
    // command stays disabled until then.
    bool respondsToAction(const std::string& action) const override;

    // Actions.
    void newMessage(const kit::Ref<kit::Object>& sender) { composeMessage(); }
    void newMessageButtonAction(const kit::Ref<kit::Object>& sender) { composeMessage(); }
    void fileRequestAction(const kit::Ref<kit::Object>& sender) { showFileRequest(); }
    // Asks for files and uploads each into the file-link list, when the account may use
    // file links (otherwise the refusal is shown and no panel opens).
    void uploadFiles(const kit::Ref<kit::Object>& sender);
    void reloadFileLinks(const kit::Ref<kit::Object>& sender);
    void showPopUpMenu(const kit::Ref<kit::Object>& sender);
    void showApplicationMenu(const kit::Ref<kit::Object>& sender);

    // Hooks, empty here.
    virtual void composeMessage() {}
    virtual void showFileRequest() {}

    // Shows the host of the account's server address, linked to the address.
    void updateServerInfo();
    // Spinner, server field, reload button, status line and Dock badge follow the tasks.
    void targetOperationQueueChanged(const VNTTargetOperationQueue::Operations& operations) override;
    // The Dock badge counts the tagged tasks; no badge for none.
    void updateDockBadge(const VNTTargetOperationQueue::Operations& operations);
    // The first application of the client info enables upload, new message and file request.
    void updateViewsWithClientInfo(const nlohmann::json& clientInfo, bool setup) override;

protected:
    void setup() override;

private:
    std::optional<kit::URL> serverURL() const;
    const std::vector<std::string>& dockBadgeTags();
    static void popUp(const kit::Ref<kit::Menu>& menu, const kit::Ref<kit::Object>& sender);

    kit::Ref<VNTFileLinksViewControllerOSX> myFilesTableViewController_;
    kit::Ref<VNTTabViewController> tabsController_;
    kit::Ref<kit::Menu> popUpMenu_;
    kit::WeakRef<kit::View> fileLinksView_;
    kit::WeakRef<kit::TextField> textFieldOperationMessage_;
    kit::WeakRef<kit::ProgressIndicator> progressIndicatorOperations_;
    kit::WeakRef<kit::Button> buttonReload_;
    kit::WeakRef<kit::Button> buttonUpload_;
    kit::WeakRef<kit::Button> buttonNewMessage_;
    kit::WeakRef<kit::Button> buttonFileRequest_;
    kit::WeakRef<kit::Button> buttonShowMainMenu_;
    kit::WeakRef<DSClickableURLTextField> serverPathTextField_;
    std::mutex dockBadgeTagsMutex_;
    std::optional<std::vector<std::string>> dockBadgeTags_;
};
