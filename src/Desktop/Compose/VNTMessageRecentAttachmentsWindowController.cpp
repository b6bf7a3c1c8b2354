/*
 * Builds the recent-uploads window and its picker, and fills the picker with a compose window's
 * attachments. Both scenes are registered as factories, and their views wait for loaders: loading
 * the window instantiates the picker scene from the same storyboard and makes it the window's
 * content. The picker's scene holds the list and the two segues, which the picker's view loader
 * then wires to the search field, the table and the buttons. A caller can hand over attachments
 * before the window has loaded, as that call loads it first.
 */
#include "Desktop/Compose/VNTMessageRecentAttachmentsWindowController.h"

#include <vector>

#include "Common/API/Attachment/VNTAttachmentUploadOperation.h"
#include "Common/API/Attachment/VNTAttachmentsLoadOperation.h"
#include "Desktop/Compose/VNTMessageRecentsViewCancelSegue.h"
#include "Desktop/Compose/VNTMessageRecentsViewDoneSegue.h"
#include "Desktop/Compose/VNTRemoteListCell+DesktopScene.h"
#include "appkit/Button.h"
#include "appkit/ScrollView.h"
#include "appkit/SearchField.h"
#include "appkit/Storyboard.h"
#include "appkit/Window.h"
#include "Utilities/ui/VNTTableView.h"
#include "Utilities/ui/VNTView.h"

namespace {

// The picker: search field, table of uploads, Cancel and Done. Done and Cancel trigger the
// unwind segue objects of the scene, whose source is the picker.
kit::Ref<kit::Object> makePicker(const kit::Ref<kit::StoryboardScene>& scene) {
    auto picker = kit::make<VNTRecentAttachmentsController>(kit::fromInterfaceFile);
    // Kept by the scene, because the search field set up below refers to the list as its target,
    // and a control does not own its target.
    auto list = scene->keep(kit::make<VNTRecentAttachments>());
    list->setLoadOperation(kit::make<VNTAttachmentsLoadOperation>());
    list->setUploadOperation(kit::make<VNTAttachmentUploadOperation>());
    list->setFilterByName(kit::make<VNTRemoteListFilterByName>());
    picker->setRemoteList(list);
    // Made without source or destination; the outlet set below gives each segue the picker, from
    // which perform later finds the window to close.
    auto done = scene->keep(kit::make<VNTMessageRecentsViewDoneSegue>("done", nullptr, nullptr));
    auto cancel = scene->keep(kit::make<VNTMessageRecentsViewCancelSegue>("cancel", nullptr, nullptr));
    done->setSourceControllerOutlet(picker);
    cancel->setSourceControllerOutlet(picker);
    picker->setViewLoader([](kit::ViewController& c) {
        auto& controller = static_cast<VNTRecentAttachmentsController&>(c);
        auto list = controller.remoteList();
        // A VNTView, so that the picker hears its view enter the window and loads its list.
        auto view = kit::make<VNTView>(kit::Rect{0, 0, 400, 360});
        auto search = kit::make<kit::SearchField>(kit::Rect{20, 320, 360, 22});
        search->setPlaceholderString("Search by file name");
        search->setTarget(list);
        search->setAction("filterByNameChanged:");
        auto table = DesktopScene::makeFilesTable(list, true);
        auto scroll = kit::make<kit::ScrollView>(kit::Rect{20, 60, 360, 250});
        scroll->setDocumentView(table);
        auto cancelButton = kit::Button::buttonWithTitle("Cancel", nullptr, "performAction:");
        cancelButton->setFrame({200, 16, 80, 30});
        cancelButton->setKeyEquivalent("\x1b");  // Escape answers Cancel
        auto doneButton = kit::Button::buttonWithTitle("Done", nullptr, "performAction:");
        doneButton->setFrame({300, 16, 80, 30});
        auto scene = controller.storyboardScene();
        // The loader captures nothing, so it finds the segues by class among the scene's objects.
        // Without a scene the buttons are drawn but have no target.
        for (const auto& object : scene ? scene->objects() : std::vector<kit::Ref<kit::Object>>{}) {
            if (std::dynamic_pointer_cast<VNTMessageRecentsViewDoneSegue>(object)) {
                doneButton->setTarget(object);
            } else if (std::dynamic_pointer_cast<VNTMessageRecentsViewCancelSegue>(object)) {
                cancelButton->setTarget(object);
            }
        }
        for (const auto& subview : std::vector<kit::Ref<kit::View>>{search, scroll, cancelButton, doneButton}) {
            view->addSubview(subview);
        }
        if (list) {
            list->setTableView(table);
        }
        return view;
    });
    return picker;
}

}  // namespace

kit::Ref<VNTRecentAttachmentsController> VNTMessageRecentAttachmentsWindowController::viewController() {
    return std::dynamic_pointer_cast<VNTRecentAttachmentsController>(contentViewController());
}

void VNTMessageRecentAttachmentsWindowController::updateSelectedAttachments(
    const VNTRecentAttachments::Attachments& attachments) {
    // Called for its effect: it loads the window, whose loader sets the content view controller.
    // Without it the first call would find no picker and drop the attachments.
    window();
    if (auto picker = viewController()) {
        picker->updateSelectedAttachments(attachments);
    }
}

void VNTMessageRecentAttachmentsWindowController::registerStoryboard(const std::string& bundleKey) {
    const auto factory = [](const kit::Ref<kit::StoryboardScene>& scene) -> kit::Ref<kit::Object> {
        auto controller = kit::make<VNTMessageRecentAttachmentsWindowController>(kit::fromInterfaceFile);
        // Held weakly, so that the loader kept by the window controller does not keep the
        // storyboard alive.
        kit::WeakRef<kit::Storyboard> weakBoard = scene->storyboard();
        controller->setWindowLoader([weakBoard](kit::WindowController&) {
            auto window = kit::make<kit::Window>(kit::Rect{0, 0, 400, 360}, kit::kWindowStyleMaskTitled);
            window->setTitle(kWindowTitle);
            auto board = weakBoard.lock();
            auto picker = board ? std::dynamic_pointer_cast<kit::ViewController>(
                                      board->instantiateControllerWithIdentifier(kPickerSceneIdentifier))
                                : nullptr;
            // If the storyboard has gone, the window is made without content and viewController
            // gives null.
            if (picker) {
                window->setContentViewController(picker);
            }
            return window;
        });
        return controller;
    };
    kit::Storyboard::registerScene(bundleKey, kStoryboardName, kSceneIdentifier, factory);
    kit::Storyboard::setInitialScene(bundleKey, kStoryboardName, kSceneIdentifier);
    // The window loader asks for the picker by this identifier when the window loads, so
    // registering it last is early enough.
    kit::Storyboard::registerScene(bundleKey, kStoryboardName, kPickerSceneIdentifier, makePicker);
}
