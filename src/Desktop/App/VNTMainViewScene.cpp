#include "Desktop/App/VNTMainViewScene.h"

#include <vector>

#include "Common/API/VNTAPIOperationQueue.h"
#include "Desktop/App/VNTComposingMainViewController.h"
#include "Desktop/Compose/VNTFileRequestComposeControllerOSX.h"
#include "Desktop/Compose/VNTMessageComposeControllerOSX.h"
#include "Desktop/Compose/VNTMessageRecentAttachmentsWindowController.h"
#include "Desktop/Lists/NSBundle+TargetOSX.h"
#include "Desktop/Lists/VNTTabsControllerOSX.h"
#include "Utilities/ui/VNTView.h"
#include "appkit/Accessibility.h"
#include "appkit/Button.h"
#include "appkit/ProgressIndicator.h"
#include "appkit/Storyboard.h"
#include "foundation/Bundle.h"

namespace {

// The area that receives the tabs of the lists.
constexpr long kListsAreaTag = 1;

kit::Ref<kit::View> loadMainView(kit::ViewController& c) {
    auto& main = static_cast<VNTMainViewController&>(c);
    auto self = main.sharedAs<VNTMainViewController>();
    auto view = kit::make<VNTView>(kit::Rect{0, 0, 360, 420});
    // The server's name is a link on the window's background, not a field to type in.
    auto server = kit::TextField::labelWithString<DSClickableURLTextField>("");
    server->setFrame({20, 390, 200, 20});
    auto reload = kit::Button::buttonWithTitle("Reload", self, "reloadFileLinks:");
    reload->setFrame({230, 386, 60, 26});
    auto menu = kit::Button::buttonWithTitle("Menu", self, "showApplicationMenu:");
    menu->setFrame({296, 386, 44, 26});
    auto area = kit::make<kit::View>(kit::Rect{0, 80, 360, 300});
    area->setTag(kListsAreaTag);
    auto upload = kit::Button::buttonWithTitle("Upload", self, "uploadFiles:");
    upload->setFrame({20, 44, 100, 28});
    auto newMessage = kit::Button::buttonWithTitle("New Message", self, "newMessageButtonAction:");
    newMessage->setFrame({130, 44, 100, 28});
    auto fileRequest = kit::Button::buttonWithTitle("Request Files", self, "fileRequestAction:");
    fileRequest->setFrame({240, 44, 100, 28});
    // Enabled once the account's rights are known.
    for (const auto& button : {upload, newMessage, fileRequest}) {
        button->setEnabled(false);
    }
    auto spinner = kit::make<kit::ProgressIndicator>(kit::Rect{20, 12, 16, 16});
    spinner->setStyle(kit::ProgressIndicatorStyle::Spinning);
    spinner->setDisplayedWhenStopped(false);
    kit::Accessibility::setLabel(spinner, "Activity");
    auto status = kit::TextField::labelWithString("");
    status->setFrame({44, 10, 296, 20});
    // The server and the buttons beside it stay along the top, the buttons and the status
    // line along the bottom; the lists take what the window gains.
    server->setAutoresizingMask(kit::kViewWidthSizable | kit::kViewMinYMargin);
    for (const auto& topRight : {reload, menu}) {
        topRight->setAutoresizingMask(kit::kViewMinXMargin | kit::kViewMinYMargin);
    }
    area->setAutoresizingMask(kit::kViewWidthSizable | kit::kViewHeightSizable);
    for (const auto& bottom : std::vector<kit::Ref<kit::View>>{upload, newMessage, fileRequest, spinner}) {
        bottom->setAutoresizingMask(kit::kViewMaxXMargin | kit::kViewMaxYMargin);
    }
    status->setAutoresizingMask(kit::kViewWidthSizable | kit::kViewMaxYMargin);
    for (const auto& subview :
         std::vector<kit::Ref<kit::View>>{server, reload, menu, area, upload, newMessage, fileRequest, spinner, status}) {
        view->addSubview(subview);
    }
    main.setServerPathTextField(server);
    main.setButtonReload(reload);
    main.setButtonShowMainMenu(menu);
    main.setFileLinksView(area);
    main.setButtonUpload(upload);
    main.setButtonNewMessage(newMessage);
    main.setButtonFileRequest(fileRequest);
    main.setProgressIndicatorOperations(spinner);
    main.setTextFieldOperationMessage(status);
    return view;
}

// The recent-uploads storyboard goes into the desktop's resource bundle, where the compose
// window looks it up; a host without that bundle has no recent-uploads picker.
void registerRecentUploads() {
    auto bundle = TargetOSX::bundleTargetOSX();
    if (!bundle) {
        const auto path = kit::Bundle::mainBundle()->pathForResource("TargetBundleOSX", "bundle");
        bundle = path ? kit::Bundle::bundleWithPath(*path) : nullptr;
    }
    if (bundle) {
        VNTMessageRecentAttachmentsWindowController::registerStoryboard(kit::Storyboard::keyForBundle(bundle));
    }
}

kit::SegueDeclaration showingWindow(const char* identifier, const char* destination) {
    kit::SegueDeclaration show;
    show.identifier = identifier;
    show.kind = kit::SegueKind::Show;
    show.destination = destination;
    return show;
}

}  // namespace

void VNTMainViewScene::registerScene(const std::string& bundleKey, const std::string& storyboardName) {
    const auto factory = [](const kit::Ref<kit::StoryboardScene>& scene) -> kit::Ref<kit::Object> {
        auto controller = kit::make<VNTComposingMainViewController>(kit::fromInterfaceFile);
        // The tasks of the main view and of the lists it embeds run on its queue, each after
        // the client info: an upload handed over at a cold start or at the sign-in checks the
        // file against the account's limits, which come with it.
        controller->setOperationQueue(kit::make<VNTAPIOperationQueue>());
        controller->setViewLoader(loadMainView);
        kit::SegueDeclaration embed;
        embed.kind = kit::SegueKind::Embed;
        embed.destination = VNTTabsControllerOSX::kSceneIdentifier;
        embed.anchorView = [](const kit::Ref<kit::Object>& source) -> kit::Ref<kit::View> {
            auto main = std::dynamic_pointer_cast<VNTMainViewController>(source);
            return main ? main->fileLinksView() : nullptr;
        };
        scene->declareSegue(std::move(embed));
        scene->declareSegue(showingWindow(kComposeMessageSegue, VNTMessageComposeControllerOSX::kSceneIdentifier));
        scene->declareSegue(showingWindow(kRequestFilesSegue, VNTFileRequestComposeControllerOSX::kSceneIdentifier));
        return controller;
    };
    kit::Storyboard::registerScene(bundleKey, storyboardName, kSceneIdentifier, factory);
    // A message opened from a list is shown read-only in a message compose window.
    VNTTabsControllerOSX::registerScene(bundleKey, storyboardName, VNTMessageComposeControllerOSX::kSceneIdentifier);
    VNTMessageComposeControllerOSX::registerScenes(bundleKey, storyboardName);
    VNTFileRequestComposeControllerOSX::registerScenes(bundleKey, storyboardName);
    registerRecentUploads();
}
