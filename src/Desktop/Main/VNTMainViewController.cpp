/*
 * Runs the main view: it connects menu and button actions to the lists, shows the server's host as
 * a link, and reflects running operations in the spinner, the message label and the dock badge.
 * The list controllers arrive through appearingSegue, which records them; uploads and reloads then
 * act on what was recorded and do nothing while no list is known. Operation changes arrive through
 * targetOperationQueueChanged, and client info through updateViewsWithClientInfo, which enables
 * the buttons. Overrides call the inherited method first, except respondsToAction, which may
 * refuse before asking it.
 */
#include "Desktop/Main/VNTMainViewController.h"

#include "Common/API/Message/VNTMessagesViewController.h"
#include "Common/API/NSDictionary+VantoraCommon.h"
#include "Common/API/VNTAccount.h"
#include "Framework/NSArray+VantoraCommon.h"
#include "Framework/VNTDockBadgeTag.h"
#include "appkit/Application.h"
#include "appkit/AttributedString.h"
#include "appkit/Event.h"
#include "appkit/OpenPanel.h"
#include "appkit/StoryboardSegue.h"
#include "appkit/Window.h"

void VNTMainViewController::setup() {
    VNTTargetApiController::setup();
    registerAction("newMessage:", [this](const kit::Ref<kit::Object>& sender) { newMessage(sender); });
    registerAction("newMessageButtonAction:",
                   [this](const kit::Ref<kit::Object>& sender) { newMessageButtonAction(sender); });
    registerAction("fileRequestAction:", [this](const kit::Ref<kit::Object>& sender) { fileRequestAction(sender); });
    registerAction("uploadFiles:", [this](const kit::Ref<kit::Object>& sender) { uploadFiles(sender); });
    registerAction("reloadFileLinks:", [this](const kit::Ref<kit::Object>& sender) { reloadFileLinks(sender); });
    registerAction("showPopUpMenu:", [this](const kit::Ref<kit::Object>& sender) { showPopUpMenu(sender); });
    registerAction("showApplicationMenu:",
                   [this](const kit::Ref<kit::Object>& sender) { showApplicationMenu(sender); });
}

std::optional<kit::URL> VNTMainViewController::serverURL() const {
    return kit::URL::URLWithString(VNTAccount::shared()->serverPath());
}

// Answers the host alone, and none when the address does not parse or its host is missing or
// empty. updateServerInfo relies on a returned host not being empty.
std::optional<std::string> VNTMainViewController::serverPath() const {
    auto url = serverURL();
    auto host = url ? url->host() : std::nullopt;
    if (host && host->empty()) {
        return std::nullopt;
    }
    return host;
}

// The active tab's list comes first; without tabs, or when the active controller is no remote
// list, the file links stand in, and these may be null.
kit::Ref<VNTRemoteListViewController> VNTMainViewController::activeRemoteListController() const {
    if (tabsController_) {
        if (auto list = std::dynamic_pointer_cast<VNTRemoteListViewController>(tabsController_->activeController())) {
            return list;
        }
    }
    return myFilesTableViewController_;
}

void VNTMainViewController::viewDidLoad() {
    VNTTargetApiController::viewDidLoad();
    updateServerInfo();
    if (auto field = textFieldOperationMessage()) {
        field->setStringValue("");
    }
}

void VNTMainViewController::viewWillAppear(bool animated) {
    VNTTargetApiController::viewWillAppear(animated);
    // A window that has a delegate of its own keeps it: the menu-bar panel's controller must
    // keep hearing its panel lose key status.
    if (auto window = isViewLoaded() ? view()->window() : nullptr; window && !window->delegate()) {
        window->setDelegate(sharedAs<VNTMainViewController>());
    }
}

void VNTMainViewController::appearingSegue(const kit::Ref<kit::StoryboardSegue>& segue) {
    VNTTargetApiController::appearingSegue(segue);
    const auto destination = segue ? segue->destinationController() : nullptr;
    if (auto fileLinks = std::dynamic_pointer_cast<VNTFileLinksViewControllerOSX>(destination)) {
        myFilesTableViewController_ = fileLinks;
        addChildTargetViewControllerIfNo(fileLinks);
    }
    if (auto messages = std::dynamic_pointer_cast<VNTMessagesViewController>(destination)) {
        addChildTargetViewControllerIfNo(messages);
    }
    if (auto tabs = std::dynamic_pointer_cast<VNTTabViewController>(destination)) {
        tabsController_ = tabs;
    }
}

bool VNTMainViewController::respondsToAction(const std::string& action) const {
    // Only "newMessage:" waits for the client info here; "newMessageButtonAction:" is left to the
    // inherited answer like the rest.
    if (action == "newMessage:" && !api()->clientInfoLoaded()) {
        return false;
    }
    return VNTTargetApiController::respondsToAction(action);
}

void VNTMainViewController::uploadFiles(const kit::Ref<kit::Object>& sender) {
    // Uploads go to the file links whichever tab is active. The list is held from here through the
    // modal panel, so the chosen files reach the list found at the start.
    auto list = myFilesTableViewController_ ? myFilesTableViewController_->remoteList() : nullptr;
    if (!list) {
        return;  // no file-link list to upload into: a chosen file would go nowhere
    }
    kit::Ref<kit::Error> error;
    // Missing client info is checked as an empty object. The check reports through the error
    // pointer, and an error is presented before the user is asked to choose files.
    VantoraCommon::checkClientInfoCanUseFileLinks(api()->clientInfo().value_or(nlohmann::json::object()), &error);
    if (error) {
        presentError(error);
        return;
    }
    auto panel = kit::OpenPanel::openPanel();
    panel->setCanChooseFiles(true);
    panel->setCanChooseDirectories(false);
    panel->setAllowsMultipleSelection(true);
    panel->setMessage(kUploadPanelMessage);
    panel->setPrompt(kUploadPanelPrompt);
    if (panel->runModal() == kit::kModalResponseOK) {
        list->uploadFilesAtURLs(panel->urls());
    }
}

void VNTMainViewController::reloadFileLinks(const kit::Ref<kit::Object>& sender) {
    // Unlike an upload, a reload follows the active tab, so with Inbox selected the inbox is
    // loaded again.
    auto controller = activeRemoteListController();
    if (auto list = controller ? controller->remoteList() : nullptr) {
        list->load();
    }
}

void VNTMainViewController::popUp(const kit::Ref<kit::Menu>& menu, const kit::Ref<kit::Object>& sender) {
    kit::Menu::popUpContextMenu(menu, kit::Application::shared()->currentEvent(),
                                std::dynamic_pointer_cast<kit::View>(sender));
}

void VNTMainViewController::showPopUpMenu(const kit::Ref<kit::Object>& sender) { popUp(popUpMenu_, sender); }

void VNTMainViewController::showApplicationMenu(const kit::Ref<kit::Object>& sender) {
    popUp(kit::Application::shared()->mainMenu(), sender);
}

void VNTMainViewController::updateServerInfo() {
    auto field = serverPathTextField();
    if (!field) {
        return;
    }
    auto url = serverURL();
    auto host = serverPath();
    if (!url || !host) {
        // Nothing to link to: an empty field rather than a link to a broken address.
        field->setAttributedStringValue(kit::AttributedString());
        return;
    }
    kit::AttributedString text = field->attributedStringValue();
    // The old text is replaced in place so that its styling carries over to the host. The range is
    // asked for anew after that, since the host may be longer or shorter than what it replaced.
    text.replaceCharacters(text.fullRange(), *host);
    text.addAttribute(kLinkAttributeName, *url, text.fullRange());
    // The attribute of its own marks the link without giving it a look: unless the text has
    // a colour of its own, the host is drawn as links are.
    if (!text.attributesAtIndex(0).count(kit::kForegroundColorAttributeName)) {
        if (auto linkColor = kit::Color::named("linkColor")) {
            text.addAttribute(kit::kForegroundColorAttributeName, *linkColor, text.fullRange());
        }
        text.addAttribute(kit::kUnderlineStyleAttributeName, 1.0, text.fullRange());
    }
    field->setHyperlinkAttribute(kLinkAttributeName);
    field->setAttributedStringValue(text);
}

void VNTMainViewController::targetOperationQueueChanged(const VNTTargetOperationQueue::Operations& operations) {
    VNTTargetApiController::targetOperationQueueChanged(operations);
    auto spinner = progressIndicatorOperations();
    auto field = serverPathTextField();
    auto reload = buttonReload();
    // An empty queue brings back the host and the reload button, and a single operation hides them
    // and starts the spinner. With two or more they stay as they were: a run of 1, 2, 1, 0
    // operations starts the spinner, leaves it, starts it again and then stops it.
    if (operations.empty()) {
        if (spinner) {
            spinner->stopAnimation();
        }
        if (field) {
            field->setHidden(false);
        }
        if (reload) {
            reload->setHidden(false);
        }
    } else if (operations.size() == 1) {
        if (spinner) {
            spinner->startAnimation();
        }
        if (field) {
            field->setHidden(true);
        }
        if (reload) {
            reload->setHidden(true);
        }
    }
    if (auto label = textFieldOperationMessage()) {
        auto queue = operationQueue();
        label->setStringValue(queue ? queue->message().value_or("") : "");
    }
    updateDockBadge(operations);
}

const std::vector<std::string>& VNTMainViewController::dockBadgeTags() {
    std::lock_guard lock(dockBadgeTagsMutex_);
    // The default single tag is put in on the first call, under the lock; later calls find the
    // stored tags.
    if (!dockBadgeTags_) {
        dockBadgeTags_ = std::vector<std::string>{kVNTDockBadgeTag};
    }
    return *dockBadgeTags_;
}

void VNTMainViewController::updateDockBadge(const VNTTargetOperationQueue::Operations& operations) {
    const unsigned long count = VantoraCommon::targetApiOperationsCountWithTags(operations, dockBadgeTags());
    // A count of 3 shows "3", while 0 gives an empty label so that no badge is drawn.
    kit::Application::shared()->dockTile()->setBadgeLabel(count == 0 ? std::string() : std::to_string(count));
}

void VNTMainViewController::updateViewsWithClientInfo(const nlohmann::json& clientInfo, bool setup) {
    VNTTargetApiController::updateViewsWithClientInfo(clientInfo, setup);
    // Only a call with setup enables the buttons; other client info updates leave their state
    // alone.
    if (!setup) {
        return;
    }
    for (const auto& button : {buttonUpload(), buttonNewMessage(), buttonFileRequest()}) {
        if (button) {
            button->setEnabled(true);
        }
    }
}
