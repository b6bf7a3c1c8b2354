/*
 * Shows the file links in a table and ties together the table, the list behind it and the options
 * window. registerScene() makes the controller and the list with its operations and cache; the
 * view loader later builds the table, and viewDidLoad() adds the drag settings and blocks. The
 * buttons in a row send their actions to the list, not to this controller. A double click and the
 * list's options block both end in showOptionsForFileLink(), which refills one kept window for
 * each link.
 */
#include "Desktop/FileLinks/VNTFileLinksViewControllerOSX.h"

#include <vector>

#include "appkit/Accessibility.h"
#include "appkit/ImageView.h"
#include "appkit/ProgressIndicator.h"
#include "appkit/Storyboard.h"
#include "appkit/TableColumn.h"
#include "Common/API/FileLink/VNTFileLinkLoadOperation.h"
#include "Common/API/FileLink/VNTFileLinkUploadOperation.h"
#include "Common/API/FileLink/VNTFileLinksDeleteOperation.h"
#include "Common/API/FileLink/VNTFileLinksSharedStorage.h"
#include "Common/API/FileLink/VNTFileLinksUpdateOperation.h"
#include "Common/Target/Preferences/VNTPreferences.h"
#include "Desktop/Lists/VNTErrorView+DesktopScene.h"
#include "Framework/VNTTargetOperation.h"
#include "Utilities/NSError+VantoraUtils.h"
#include "Utilities/ui/VNTErrorButton.h"
#include "Utilities/ui/VNTToolBox.h"
#include "Utilities/ui/VNTView.h"

void VNTFileLinksViewControllerOSX::setup() {
    VNTFileLinksViewController::setup();
    registerAction("delete:", [this](const kit::Ref<kit::Object>& sender) { deleteAction(sender); });
}

kit::Ref<VNTTableView> VNTFileLinksViewControllerOSX::tableView() const {
    return std::dynamic_pointer_cast<VNTTableView>(VNTFileLinksViewController::tableView());
}

kit::Ref<VNTRemoteFileLinksOSX> VNTFileLinksViewControllerOSX::fileLinksOSX() const {
    return std::dynamic_pointer_cast<VNTRemoteFileLinksOSX>(remoteList());
}

void VNTFileLinksViewControllerOSX::viewDidLoad() {
    VNTFileLinksViewController::viewDidLoad();
    // Weak, because the controller's view holds the table and the table holds the double-click
    // block: a strong reference in it would close the circle and none of them would be released.
    const kit::WeakRef<VNTFileLinksViewControllerOSX> weakSelf = sharedAs<VNTFileLinksViewControllerOSX>();
    if (auto table = tableView()) {
        table->registerForDraggedTypes({kit::kFilenamesPboardType});
        // Links go out as copies to other applications; within this one a link row has
        // nowhere to go.
        table->setDraggingSourceOperationMask(kit::kDragOperationCopy, false);
        table->setDraggingSourceOperationMask(kit::kDragOperationNone, true);
        // No Delete key: a stray key press would delete links on the server for good; the
        // row's menu deletes them.
        table->setDoubleClick([weakSelf](const kit::Ref<kit::Event>& event) {
            auto self = weakSelf.lock();
            auto list = self ? self->remoteList() : nullptr;
            // A link can be found only through a list, and a list only through a live controller,
            // so self needs no second check inside. A double click that hits no link does nothing.
            if (auto link =
                    list ? std::dynamic_pointer_cast<VNTFileLink>(list->remoteItemForMouseEvent(event)) : nullptr) {
                self->showOptionsForFileLink(link);
            }
        });
    }
    if (auto list = fileLinksOSX()) {
        list->setShowOptions([weakSelf](const kit::Ref<VNTFileLink>& link) {
            if (auto self = weakSelf.lock()) {
                self->showOptionsForFileLink(link);
            }
        });
    }
}

void VNTFileLinksViewControllerOSX::deleteAction(const kit::Ref<kit::Object>&) {
    if (auto list = remoteList()) {
        list->removeSelectedItemsAndSelectNext();
    }
}

void VNTFileLinksViewControllerOSX::showNotification(const std::string& title, const std::string& message) {
    if (VNTPreferences::shared()->showNotifications()) {
        VNTFileLinksViewController::showNotification(title, message);
    }
}

bool VNTFileLinksViewControllerOSX::presentOperationError(const kit::Ref<VNTTargetOperation>& operation) {
    const auto error = operation ? operation->error() : nullptr;
    const auto view = errorView();
    // The errors are compared as objects, not by their text: a later failure with the same message
    // but a new error object is presented again. An authentication error goes to the inherited
    // handling even while the view already shows it.
    if (error && view && view->presentingError() == error && !VantoraUtils::containsAuthError(error)) {
        return true;
    }
    return VNTFileLinksViewController::presentOperationError(operation);
}

kit::Ref<VNTFileLinkOptionsWindowController> VNTFileLinksViewControllerOSX::fileLinkOptionsWindowController() {
    // A failed attempt, with no storyboard or a scene of another class, leaves the member null, so
    // the next call tries again; only a success is kept.
    if (!fileLinkOptionsWindowController_) {
        if (auto board = storyboard()) {
            fileLinkOptionsWindowController_ = std::dynamic_pointer_cast<VNTFileLinkOptionsWindowController>(
                board->instantiateControllerWithIdentifier(VNTFileLinkOptionsWindowController::kSceneIdentifier));
        }
    }
    return fileLinkOptionsWindowController_;
}

void VNTFileLinksViewControllerOSX::showOptionsForFileLink(const kit::Ref<VNTFileLink>& link) {
    if (!link) {
        return;
    }
    // Only a file URL stops here; a link with no URL at all passes and gets its options shown.
    if (const auto url = link->url(); url && url->isFileURL()) {
        return;
    }
    auto windowController = fileLinkOptionsWindowController();
    if (!windowController) {
        return;
    }
    // Called for its effect, not its result: the first call loads the window, and the loader is
    // what puts the options controller in it. Without this line viewController() would give null
    // on first use and no window would appear.
    windowController->window();
    auto options = windowController->viewController();
    if (!options) {
        return;
    }
    // The controller still holds the link shown before, so both link and list are replaced before
    // the window comes up. If the window is already open for one link, a double click on another
    // switches it to that one.
    options->setFileLink(link);
    options->setRemoteList(remoteList());
    addChildTargetViewControllerIfNo(options);
    windowController->showWindow(nullptr);
}

namespace {

// A row of the file-link table: icon, name, size and expiry, upload progress and the row's
// tools (options, menu).
kit::Ref<kit::View> makeFileLinkCell(const kit::Ref<kit::Object>& list) {
    // The size matches the table's width of 320 and row height of 44. Across, the icon takes 4 to
    // 36, the texts 42 to 164, the error button 168 to 192, and the progress view or the tools 196
    // to 316.
    auto cell = kit::make<VNTRemoteListCell>(kit::Rect{0, 0, 320, 44});
    auto icon = kit::make<kit::ImageView>(kit::Rect{4, 6, 32, 32});
    auto title = kit::TextField::labelWithString("");
    title->setFrame({42, 22, 122, 18});
    auto subtitle = kit::TextField::labelWithString("");
    subtitle->setFrame({42, 4, 122, 16});
    // While the file uploads, its progress and Cancel take the tools' place at the right,
    // beside the name and the size.
    auto progressView = kit::make<kit::View>(kit::Rect{196, 0, 120, 44});
    // The indicator and Cancel share the 120 points of their view: 58 for the indicator, a gap of
    // 4, then 58 for the button from 62 on.
    auto indicator = kit::make<kit::ProgressIndicator>(kit::Rect{0, 12, 58, 20});
    progressView->addSubview(indicator);
    auto cancelUpload = kit::Button::buttonWithTitle("Cancel", list, "cancelUploadAction:");
    cancelUpload->setFrame({62, 10, 58, 24});
    progressView->addSubview(cancelUpload);
    // Left of the row's tools, which stay shown and would cover it; the name and size end
    // before it.
    auto errorButton = kit::make<VNTErrorButton>(kit::Rect{168, 10, 24, 24});
    // The caution sign shows only while the row's upload has an error to tell.
    errorButton->setAutoShow(true);
    // Nothing is read from an interface file, so waking is done by hand, after setAutoShow() so
    // that the setting is in place by then.
    errorButton->awakeFromNib();
    auto tools = kit::make<VNTToolBox>(kit::Rect{196, 10, 120, 24});
    auto options = kit::Button::buttonWithTitle("Options", list, "showFileLinkOptionsForButton:");
    options->setFrame({0, 0, 68, 24});
    auto menu = kit::Button::buttonWithTitle("More", list, "showPopUpMenu:");
    menu->setFrame({72, 0, 48, 24});
    tools->addSubview(options);
    tools->addSubview(menu);
    // The texts take the row's width; the buttons keep to its right edge.
    for (const auto& view : std::vector<kit::Ref<kit::View>>{title, subtitle}) {
        view->setAutoresizingMask(kit::kViewWidthSizable);
    }
    for (const auto& view : std::vector<kit::Ref<kit::View>>{progressView, errorButton, tools}) {
        view->setAutoresizingMask(kit::kViewMinXMargin);
    }
    for (const auto& view : std::vector<kit::Ref<kit::View>>{icon, title, subtitle, progressView, errorButton, tools}) {
        cell->addSubview(view);
    }
    cell->setIconImageView(icon);
    cell->setTitleLabel(title);
    cell->setSubtitleLabel(subtitle);
    cell->setProgressView(progressView);
    cell->setProgressIndicator(indicator);
    cell->setCancelUploadButton(cancelUpload);
    cell->setErrorButton(errorButton);
    cell->setTools(tools);
    // Comes last, when the subviews are in the cell and the outlets are set, so that anything the
    // cell does on waking finds its parts.
    cell->awakeFromNib();
    return cell;
}

}  // namespace

void VNTFileLinksViewControllerOSX::registerScene(const std::string& bundleKey, const std::string& storyboardName) {
    kit::Storyboard::registerScene(
        bundleKey, storyboardName, kSceneIdentifier,
        [](const kit::Ref<kit::StoryboardScene>& scene) -> kit::Ref<kit::Object> {
            auto controller = kit::make<VNTFileLinksViewControllerOSX>(kit::fromInterfaceFile);
            auto list = scene->keep(kit::make<VNTRemoteFileLinksOSX>());
            // The four operations are made anew for each controller, while the cache sits on the
            // shared storage, so lists made from this scene work over the same stored links.
            list->setLoadOperation(kit::make<VNTFileLinkLoadOperation>());
            list->setUploadOperation(kit::make<VNTFileLinkUploadOperation>());
            list->setUpdateOperation(kit::make<VNTFileLinksUpdateOperation>());
            list->setRemoveOperation(kit::make<VNTFileLinksDeleteOperation>());
            list->setCacheWithStorage(VNTFileLinksSharedStorage::shared());
            // The list and the row configuration have to be set before the view is loaded: the
            // loader reads both back from the controller.
            controller->setRemoteList(list);
            controller->setRowConfiguration(scene->keep(DesktopScene::makeRowConfiguration()));
            controller->setViewLoader([](kit::ViewController& c) {
                auto& self = static_cast<VNTFileLinksViewControllerOSX&>(c);
                auto view = kit::make<VNTView>(kit::Rect{0, 0, 320, 400});
                auto table = kit::make<VNTTableView>(kit::Rect{0, 0, 320, 400});
                table->addTableColumn(kit::make<kit::TableColumn>("fileLink"));
                kit::Accessibility::setLabel(table, "File links");
                table->setRowHeight(44);
                table->setAllowsMultipleSelection(true);
                table->setRowConfiguration(self.rowConfiguration());
                // Weak, because the list is given this table further down: a factory holding the
                // list strongly could keep the two alive through each other. It is locked anew for
                // each cell, and a cell made after the list is gone has buttons without a target.
                const kit::WeakRef<VNTRemoteList> weakList = self.remoteList();
                table->registerViewFactory(VNTRemoteListCellID, [weakList](const kit::Ref<kit::Object>&) {
                    return makeFileLinkCell(weakList.lock());
                });
                auto errorView = DesktopScene::addScrollingTableWithErrorView(view, table);
                // Both outlets are needed later: viewDidLoad() sets up dragging and the double
                // click only when it finds the table, and presentOperationError() asks the error
                // view what it already shows.
                self.setTableView(table);
                self.setErrorView(errorView);
                // The table stays shown when the list is empty: that is when a person
                // drops their first file on it.
                if (auto list = self.remoteList()) {
                    list->setTableView(table);
                }
                return view;
            });
            return controller;
        });
    // Registered under the same bundle key and storyboard name, because
    // fileLinkOptionsWindowController() looks the window up in this controller's own storyboard;
    // elsewhere it would not be found and the options would never open.
    VNTFileLinkOptionsWindowController::registerScene(bundleKey, storyboardName);
}
