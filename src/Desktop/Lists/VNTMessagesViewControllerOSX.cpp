/*
 * Runs a message list of the desktop: it opens messages, reloads the sent list after a message was
 * sent, and registers the scenes that make such controllers. A double click and the Show button
 * both end in showMessage, which packs the message into the segue's sender; prepareSuperForSegue
 * unpacks it and fills the compose controller at the destination. registerScene gives the
 * controller its list and row configuration before it sets the view loader, because the loader
 * reads both.
 */
#include "Desktop/Lists/VNTMessagesViewControllerOSX.h"

#include <vector>

#include "appkit/Accessibility.h"
#include "appkit/Storyboard.h"
#include "appkit/TableColumn.h"
#include "Common/API/Compose/VNTComposeController.h"
#include "Common/API/Message/VNTMessageListCell.h"
#include "Common/API/Message/VNTMessageListOperation.h"
#include "Common/API/Message/VNTSentMessagesSharedStorage.h"
#include "Desktop/Compose/VNTMessageComposeControllerOSX.h"
#include "Desktop/Lists/VNTMessageShowSegue.h"
#include "Desktop/Lists/VNTMessageShowSegueSender.h"
#include "Desktop/Lists/VNTErrorView+DesktopScene.h"
#include "Utilities/ui/NSTableView+VantoraUtils.h"
#include "Utilities/ui/VNTView.h"
#include "services/Workspace.h"

void VNTMessagesViewControllerOSX::setup() {
    VNTMessagesViewController::setup();
    // The Show button made in makeMessageCell names this action, so the two strings must match.
    registerAction("showMessageAction:", [this](const kit::Ref<kit::Object>& sender) { showMessageAction(sender); });
}

// Narrows the base class's table to the type that takes a double-click block; a table of another
// class gives null.
kit::Ref<VNTTableView> VNTMessagesViewControllerOSX::tableView() const {
    return std::dynamic_pointer_cast<VNTTableView>(VNTMessagesViewController::tableView());
}

// The observation is empty when viewDidLoad has not run. Without the removal the notification
// centre would keep a block for a controller that is gone.
VNTMessagesViewControllerOSX::~VNTMessagesViewControllerOSX() {
    if (messageSentObservation_) {
        kit::NotificationCenter::defaultCenter().removeObserver(*messageSentObservation_);
    }
}

void VNTMessagesViewControllerOSX::viewDidLoad() {
    VNTMessagesViewController::viewDidLoad();
    // The notification centre and the table both keep their blocks. A strong reference in them
    // would keep the controller alive, and the destructor that ends the observation would not run.
    const kit::WeakRef<VNTMessagesViewControllerOSX> weakSelf = sharedAs<VNTMessagesViewControllerOSX>();
    // The sent list shows a new message only after a load: the server has it now.
    messageSentObservation_ = kit::NotificationCenter::defaultCenter().addObserver(
        VNTMessageComposeControllerOSX::kMessageSentNotification, nullptr, [weakSelf](const kit::Notification&) {
            auto self = weakSelf.lock();
            auto list = self ? self->remoteList() : nullptr;
            // Every loaded controller of this class hears the notification; the cache storage
            // tells whether its list is the sent one.
            if (list && list->cacheStorage() == VNTSentMessagesSharedStorage::shared()) {
                list->load();
            }
        });
    auto table = tableView();
    if (!table) {
        return;
    }
    table->setDoubleClick([weakSelf](const kit::Ref<kit::Event>& event) {
        auto self = weakSelf.lock();
        auto list = self ? self->remoteList() : nullptr;
        if (!list) {
            return;
        }
        // The cell only serves as the sender's view and may be null; the message alone decides
        // whether anything opens.
        auto cell = VantoraUtils::cellForMouseEvent(self->tableView(), event);
        if (auto message = list->remoteItemForMouseEvent(event)) {
            self->showMessage(message, cell);
        }
    });
}

void VNTMessagesViewControllerOSX::showMessageAction(const kit::Ref<kit::Object>& sender) {
    auto view = std::dynamic_pointer_cast<kit::View>(sender);
    auto list = remoteList();
    // The message is found through the row that holds the control, so a sender that is no view
    // opens nothing.
    if (auto message = list && view ? list->remoteItemForView(view) : nullptr) {
        showMessage(message, view);
    }
}

// Missing parts are left out of the sender, and reading their keys gives null.
void VNTMessagesViewControllerOSX::showMessage(const kit::Ref<VNTRemoteListItem>& message,
                                               const kit::Ref<kit::View>& view) {
    VNTMessageShowSegueSender::Values values;
    if (view) {
        values[VNTMessageShowSegueSenderKey] = view;
    }
    if (auto object = std::dynamic_pointer_cast<kit::Object>(message)) {
        values[VNTMessageShowSegueMessageKey] = object;
    }
    // registerScene declares the segue of this identifier only when it is given a scene to show.
    performSegueWithIdentifier(VNTMessageShowSegueIdentifier, kit::make<VNTMessageShowSegueSender>(std::move(values)));
}

void VNTMessagesViewControllerOSX::prepareSuperForSegue(const kit::Ref<kit::StoryboardSegue>& segue,
                                                        const kit::Ref<kit::Object>& sender) {
    VNTMessagesViewController::prepareSuperForSegue(segue, sender);
    // Other segues need nothing beyond the base class's preparation.
    if (!segue || segue->identifier() != VNTMessageShowSegueIdentifier) {
        return;
    }
    auto compose = std::dynamic_pointer_cast<VNTComposeController>(segue->destinationController());
    auto values = std::dynamic_pointer_cast<VNTMessageShowSegueSender>(sender);
    auto message =
        values ? std::dynamic_pointer_cast<VNTMessage>(values->objectForKey(VNTMessageShowSegueMessageKey)) : nullptr;
    // A segue performed with another kind of sender ends here, before the compose controller is
    // touched.
    if (!compose || !message) {
        return;
    }
    // Asking for the view loads it, so it is there before the message is put into it.
    compose->view();
    compose->prepareForShowingMessage();
    compose->showMessage(message);
    // The server offers a message's files on the message's web page: a double click on an
    // attachment opens that page, where they are opened or saved.
    auto list = compose->attachments();
    auto table = list ? std::dynamic_pointer_cast<VNTTableView>(list->tableView()) : nullptr;
    if (table && message->url()) {
        // The block holds its own copy of the URL and needs neither the message nor this
        // controller later. It ignores the event, so a double click anywhere in the table opens
        // the same page.
        table->setDoubleClick([url = *message->url()](const kit::Ref<kit::Event>&) {
            kit::Workspace::sharedWorkspace()->openURL(url);
        });
        table->setToolTip("Double-click a file to open or save it from the message's page on the server");
    }
}

namespace {

// A row of a message list: sender, subject and date.
kit::Ref<kit::View> makeMessageCell(const kit::Ref<kit::Object>& controller) {
    // The controller is the target of the Show button and is null if it is already gone when the
    // cell is made.
    auto cell = kit::make<VNTMessageListCell>();
    cell->setFrame({0, 0, 320, 44});
    auto title = kit::TextField::labelWithString("");
    title->setFrame({8, 22, 180, 18});
    auto subtitle = kit::TextField::labelWithString("");
    subtitle->setFrame({8, 4, 220, 16});
    // Room for a whole date with its year ("Dec 17, 2026"), set against the right edge.
    auto date = kit::TextField::labelWithString("");
    // The date spans 192 to 316 in a cell 320 wide: it starts 4 after the title's end at 188 and
    // leaves 4 at the right, in line with the Show button.
    date->setFrame({192, 22, 124, 18});
    date->setAlignment(kit::TextAlignment::Right);
    auto show = kit::Button::buttonWithTitle("Show", controller, "showMessageAction:");
    show->setFrame({260, 2, 56, 20});
    for (const auto& view : std::vector<kit::Ref<kit::View>>{title, subtitle, date, show}) {
        cell->addSubview(view);
    }
    // The texts take the row's width; the date and the button keep to its right edge.
    title->setAutoresizingMask(kit::kViewWidthSizable);
    subtitle->setAutoresizingMask(kit::kViewWidthSizable);
    // In a row 420 wide the title grows from 180 to 280 and ends at 288, while the date moves to
    // 292, so the gap of 4 remains.
    date->setAutoresizingMask(kit::kViewMinXMargin);
    show->setAutoresizingMask(kit::kViewMinXMargin);
    cell->setTitleLabel(title);
    cell->setSubtitleLabel(subtitle);
    cell->setDateLabel(date);
    // The cell is built in code, not loaded from an interface file, so this is called by hand,
    // after the labels are set.
    cell->awakeFromNib();
    return cell;
}

}  // namespace

// The block makes a new controller, list and load operation each time it runs, so scenes do not
// share them. It copies showScene because it outlives this call.
void VNTMessagesViewControllerOSX::registerScene(const std::string& bundleKey, const std::string& storyboardName,
                                                 const std::string& identifier, const std::string& showScene) {
    kit::Storyboard::registerScene(
        bundleKey, storyboardName, identifier,
        [showScene](const kit::Ref<kit::StoryboardScene>& scene) -> kit::Ref<kit::Object> {
            auto controller = kit::make<VNTMessagesViewControllerOSX>(kit::fromInterfaceFile);
            auto list = scene->keep(kit::make<VNTRemoteMessages>());
            // VNTMessageListSegue::perform looks for this kind of operation to set the load class
            // and the status text.
            list->setLoadOperation(kit::make<VNTMessageListOperation>());
            controller->setRemoteList(list);
            controller->setRowConfiguration(scene->keep(DesktopScene::makeRowConfiguration()));
            // An empty name leaves the scene without a segue for opening messages.
            if (!showScene.empty()) {
                kit::SegueDeclaration show;
                show.identifier = VNTMessageShowSegueIdentifier;
                show.kind = kit::SegueKind::Show;
                show.segueClass = kit::segueClass<VNTMessageShowSegue>();
                show.destination = showScene;
                scene->declareSegue(std::move(show));
            }
            controller->setViewLoader([](kit::ViewController& c) {
                // The loader uses the controller it is passed instead of capturing it, which would
                // make the controller hold itself. The cast holds because the loader is set on the
                // controller made above.
                auto& self = static_cast<VNTMessagesViewControllerOSX&>(c);
                auto view = kit::make<VNTView>(kit::Rect{0, 0, 320, 400});
                auto table = kit::make<VNTTableView>(kit::Rect{0, 0, 320, 400});
                table->addTableColumn(kit::make<kit::TableColumn>("message"));
                kit::Accessibility::setLabel(table, "Messages");
                // The same height as the cell's frame in makeMessageCell; change both together.
                table->setRowHeight(44);
                table->setRowConfiguration(self.rowConfiguration());
                // The controller holds the table and the table holds this factory, so a strong
                // reference would close a cycle.
                const kit::WeakRef<kit::Object> weakController = self.shared_from_this();
                table->registerViewFactory(VNTRemoteListCellID, [weakController](const kit::Ref<kit::Object>&) {
                    return makeMessageCell(weakController.lock());
                });
                auto errorView = DesktopScene::addScrollingTableWithErrorView(view, table);
                self.setTableView(table);
                self.setErrorView(errorView);
                if (auto list = self.remoteList()) {
                    list->setTableView(table);
                    list->setItemsView(table);
                }
                return view;
            });
            return controller;
        });
}
