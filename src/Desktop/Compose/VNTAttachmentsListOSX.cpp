/*
 * Assembles the attachments scene of a compose window and connects the Delete key of its table to
 * the list. The factory creates the list with its upload and remove operations, then the table,
 * and gives both to the controller. The view loader later places that same table in a scroll view.
 * The key handler is attached in awakeFromNib(), which needs the table to be set by then.
 */
#include "Desktop/Compose/VNTAttachmentsListOSX.h"

#include "Common/API/Attachment/VNTAttachmentRemoveOperation.h"
#include "Common/API/Attachment/VNTAttachmentUploadOperation.h"
#include "Common/API/Attachment/VNTAttachmentsListController.h"
#include "Desktop/Compose/VNTRemoteListCell+DesktopScene.h"
#include "Utilities/ui/VNTTableView.h"
#include "appkit/ScrollView.h"
#include "appkit/Storyboard.h"

void VNTAttachmentsListOSX::awakeFromNib() {
    auto table = std::dynamic_pointer_cast<VNTTableView>(tableView());
    // A missing table, or one that is not a VNTTableView, has no Delete-key hook, so the list then
    // goes without the shortcut.
    if (!table) {
        return;
    }
    kit::WeakRef<VNTAttachmentsListOSX> weakList = sharedAs<VNTAttachmentsListOSX>();
    table->setDeleteKeyPressed([weakList](const kit::Ref<kit::Event>&) {
        if (auto list = weakList.lock()) {
            list->removeSelectedItemsAndSelectNext();
        }
    });
}

void VNTAttachmentsListOSX::registerScene(const std::string& bundleKey, const std::string& storyboardName) {
    const auto factory = [](const kit::Ref<kit::StoryboardScene>& scene) -> kit::Ref<kit::Object> {
        auto controller = kit::make<VNTAttachmentsListController>(kit::fromInterfaceFile);
        // The list, its table included, is complete when the scene awakes it.
        auto list = scene->keep(kit::make<VNTAttachmentsListOSX>());
        list->setUploadOperation(kit::make<VNTAttachmentUploadOperation>());
        list->setRemoveOperation(kit::make<VNTAttachmentRemoveOperation>());
        // The list holds its table weakly; the scene keeps it until the view shows it.
        auto table = scene->keep(DesktopScene::makeFilesTable(list, false));
        list->setTableView(table);
        // The controller takes its row configuration from the table just built, so both work from
        // the same one.
        controller->setRowConfiguration(table->rowConfiguration());
        controller->setRemoteList(list);
        controller->setViewLoader([](kit::ViewController& c) {
            auto& shown = static_cast<VNTAttachmentsListController&>(c);
            auto view = kit::make<kit::View>(kit::Rect{0, 0, 400, 160});
            auto scroll = kit::make<kit::ScrollView>(kit::Rect{0, 0, 400, 160});
            // List and table are fetched through the controller passed in, so the stored loader
            // owns neither. If either is absent, the view still appears, with an empty scroll
            // view.
            auto list = shown.remoteList();
            auto table = list ? list->tableView() : nullptr;
            if (table) {
                scroll->setDocumentView(table);
                shown.setTableView(table);
            }
            view->addSubview(scroll);
            return view;
        });
        return controller;
    };
    kit::Storyboard::registerScene(bundleKey, storyboardName, kSceneIdentifier, factory);
}
