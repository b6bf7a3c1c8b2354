/*
 * Builds the desktop's message compose window and handles what is particular to it: attaching
 * files, recent attachments, closing after sending and showing an existing message. The registered
 * scene makes the controller with its composer, contact store and three recipient fields, and two
 * embedding segues fill the tagged containers with the attachments list and the options. Loading
 * the view also makes the recent attachments window, which is later shown as a sheet. Parts that
 * may be missing, such as that window or the message options, are checked before use.
 */
#include "Desktop/Compose/VNTMessageComposeControllerOSX.h"

#include <iterator>
#include <vector>

#include "Common/API/Attachment/VNTAttachment.h"
#include "Common/API/ComposeOptions/VNTMessageOptionsController.h"
#include "Common/API/Message/VNTMessageComposeOperation.h"
#include "Common/API/Message/VNTMessage.h"
#include "Desktop/Compose/VNTAttachmentsListOSX.h"
#include "Desktop/Compose/VNTComposeController+DesktopScene.h"
#include "Desktop/Compose/VNTStoryboardSegue+DesktopScene.h"
#include "Desktop/Lists/NSBundle+TargetOSX.h"
#include "Desktop/Compose/VNTMessageAttachmentsSegue.h"
#include "Desktop/Compose/VNTMessageOptionsAppearingSegue.h"
#include "Desktop/Compose/VNTMessageOptionsControllerOSX.h"
#include "Utilities/NSThread+VantoraUtils.h"
#include "appkit/Accessibility.h"
#include "appkit/Font.h"
#include "appkit/OpenPanel.h"
#include "appkit/ScrollView.h"
#include "appkit/Storyboard.h"
#include "appkit/TextField.h"
#include "appkit/TextView.h"
#include "appkit/Window.h"
#include "foundation/NotificationCenter.h"

namespace {

// Tags of the views that receive the embedded scenes.
constexpr long kAttachmentsContainerTag = 1;
// Both containers lie in the same view tree, so this tag must differ from the one for attachments.
constexpr long kOptionsContainerTag = 2;

kit::Ref<kit::View> makeComposeView(VNTMessageComposeControllerOSX& controller,
                                    const std::vector<DesktopScene::RecipientField>& recipients) {
    auto self = controller.shared_from_this();
    auto view = kit::make<kit::View>(kit::Rect{0, 0, 760, 560});
    auto compose = kit::make<kit::View>(kit::Rect{0, 0, 440, 560});
    // Pairs a row's caption with the setter that receives its plus button, so one loop can build
    // the rows.
    struct Row {
        const char* caption;
        void (VNTMessageComposeControllerOSX::*setPlus)(const kit::Ref<kit::Button>&);
    };
    const Row rows[] = {
        {"To:", &VNTMessageComposeControllerOSX::setRecipientsPlusButton},
        {"Cc:", &VNTMessageComposeControllerOSX::setCcsPlusButton},
        {"Bcc:", &VNTMessageComposeControllerOSX::setBccsPlusButton},
    };
    // Rows are placed from the top down, 30 points apart. Three recipients take 520, 490 and 460,
    // which leaves 430 for the subject.
    double y = 520;
    // The recipients must come in the order of the rows, To, Cc, Bcc, since they are matched by
    // index; surplus entries on either side are ignored.
    for (std::size_t index = 0; index < recipients.size() && index < std::size(rows); ++index) {
        const auto& row = rows[index];
        auto caption = kit::TextField::labelWithString(row.caption);
        caption->setFrame({10, y, 40, 22});
        auto field = recipients[index].field;
        field->setFrame({50, y, 350, 22});
        kit::Accessibility::setTitleUIElement(field, caption);
        auto plus = kit::Button::buttonWithTitle("+", recipients[index].picker, "showAddressBook:");
        plus->setFrame({405, y, 24, 22});
        for (const auto& subview : {kit::Ref<kit::View>(caption), kit::Ref<kit::View>(field), kit::Ref<kit::View>(plus)}) {
            compose->addSubview(subview);
        }
        (controller.*row.setPlus)(plus);
        y -= 30;
    }
    auto subject = kit::make<kit::TextField>(kit::Rect{50, y, 380, 22});
    subject->setPlaceholderString("Subject");
    // The text fills what the rows leave. With the subject at 430 its height is 210, so it reaches
    // from 210 to 420 and ends 10 points below the subject.
    auto bodyScroll = kit::make<kit::ScrollView>(kit::Rect{10, 210, 420, y - 220});
    auto body = kit::make<kit::TextView>(bodyScroll->bounds());
    kit::Accessibility::setLabel(body, "Message");
    bodyScroll->setDocumentView(body);
    auto attachments = kit::make<kit::View>(kit::Rect{10, 50, 420, 150});
    attachments->setTag(kAttachmentsContainerTag);
    auto attach = kit::Button::buttonWithTitle("Attach", self, "addFiles:");
    attach->setFrame({10, 10, 90, 30});
    auto recents = kit::Button::buttonWithTitle("Recent", self, "showRecentAttachmentsPopover:");
    recents->setFrame({110, 10, 90, 30});
    auto send = kit::Button::buttonWithTitle("Send", self, "send:");
    send->setFrame({340, 10, 90, 30});
    for (const auto& subview : std::vector<kit::Ref<kit::View>>{subject, bodyScroll, attachments, attach, recents, send}) {
        compose->addSubview(subview);
    }
    auto options = kit::make<kit::View>(kit::Rect{440, 0, 320, 560});
    options->setTag(kOptionsContainerTag);
    view->addSubview(compose);
    view->addSubview(options);
    controller.setMessageComposeView(compose);
    controller.setSubjectTextField(subject);
    controller.setMessageTextView(body);
    controller.setSendButton(send);
    controller.setUploadAttachmentsButton(attach);
    controller.setSelectAttachmentsButton(recents);
    return view;
}

}  // namespace

void VNTMessageComposeControllerOSX::registerScenes(const std::string& bundleKey, const std::string& storyboardName) {
    const auto factory = [](const kit::Ref<kit::StoryboardScene>& scene) -> kit::Ref<kit::Object> {
        auto controller = kit::make<VNTMessageComposeControllerOSX>();
        controller->setTitle("New Message");
        auto composer = kit::make<VNTMessageController>();
        // The same composer is stored under its own type and as the base class's composer, and it
        // is given the controller in return.
        controller->setMessageCompose(composer);
        controller->setComposer(composer);
        composer->setCompose(controller);
        auto store = kit::make<VNTContactStore>();
        controller->setContactStore(store);
        auto to = DesktopScene::makeRecipientField(scene, store);
        auto cc = DesktopScene::makeRecipientField(scene, store);
        auto bcc = DesktopScene::makeRecipientField(scene, store);
        controller->setToTokenField(to.field);
        controller->setCcTokenField(cc.field);
        controller->setBccTokenField(bcc.field);
        controller->setToPicketController(to.picker);
        controller->setCcPicketController(cc.picker);
        controller->setBccPicketController(bcc.picker);
        // The loader's copies keep the fields and pickers until the view is built. The order in
        // this list decides which caption and plus button each field gets.
        controller->setViewLoader([recipients = std::vector<DesktopScene::RecipientField>{to, cc, bcc}](kit::ViewController& c) {
            return makeComposeView(static_cast<VNTMessageComposeControllerOSX&>(c), recipients);
        });
        scene->declareSegue(DesktopScene::embedding(kit::segueClass<VNTMessageAttachmentsSegue>(), VNTAttachmentsListOSX::kSceneIdentifier,
                                      kAttachmentsContainerTag));
        scene->declareSegue(DesktopScene::embedding(kit::segueClass<VNTMessageOptionsAppearingSegue>(),
                                      VNTMessageOptionsControllerOSX::kSceneIdentifier, kOptionsContainerTag));
        return controller;
    };
    kit::Storyboard::registerScene(bundleKey, storyboardName, kSceneIdentifier, factory);
    // The segues above name these scenes by identifier, so both are registered in the same
    // storyboard as the compose scene.
    VNTAttachmentsListOSX::registerScene(bundleKey, storyboardName);
    VNTMessageOptionsControllerOSX::registerScene(bundleKey, storyboardName);
}

void VNTMessageComposeControllerOSX::targetOperationSuccessful(const kit::Ref<VNTTargetOperation>& operation) {
    VNTMessageComposeController::targetOperationSuccessful(operation);
    // Other operations, such as uploads, end here after the inherited handling and leave the
    // window open.
    if (!std::dynamic_pointer_cast<VNTMessageComposeOperation>(operation)) {
        return;
    }
    kit::NotificationCenter::defaultCenter().post(kMessageSentNotification, operation, {});
    // Asking for view() would load a view that does not exist yet, so isViewLoaded() is checked
    // first.
    if (auto window = isViewLoaded() ? view()->window() : nullptr) {
        window->close();
    }
}

void VNTMessageComposeControllerOSX::setup() {
    VNTMessageComposeController::setup();
    // These names are the ones that makeComposeView() gives to the Recent and Attach buttons.
    registerAction("showRecentAttachmentsPopover:",
                   [this](const kit::Ref<kit::Object>& sender) { showRecentAttachmentsPopover(sender); });
    registerAction("addFiles:", [this](const kit::Ref<kit::Object>& sender) { addFiles(sender); });
}

void VNTMessageComposeControllerOSX::setOptionsSeparatorConstraint(const kit::Ref<kit::LayoutConstraint>& constraint) {
    // Setting the same constraint again changes nothing; without this check it would be switched
    // off and on again.
    if (constraint == optionsSeparatorConstraint_) {
        return;
    }
    // The old constraint is switched off before the new one is switched on, so this setter never
    // leaves both active. A null argument only switches off the old one.
    if (optionsSeparatorConstraint_) {
        optionsSeparatorConstraint_->setActive(false);
    }
    optionsSeparatorConstraint_ = constraint;
    if (constraint) {
        constraint->setActive(true);
    }
}

void VNTMessageComposeControllerOSX::viewDidLoad() {
    VNTMessageComposeController::viewDidLoad();
    configureRecentAttachmentsTableViewController();
    if (recentAttachments_) {
        // Asking a window controller for its window makes it load the window, here before its view
        // controller is read further down.
        recentAttachments_->window();
    }
    if (auto body = messageTextView()) {
        body->setFont(kit::Font{});  // the system font at the system font size
    }
    if (auto picker = recentAttachments_ ? recentAttachments_->viewController() : nullptr) {
        setRecents(picker);
    }
}

void VNTMessageComposeControllerOSX::configureRecentAttachmentsTableViewController() {
    auto bundle = TargetOSX::bundleTargetOSX();
    auto board = bundle ? kit::Storyboard::storyboardWithName(VNTMessageRecentAttachmentsWindowController::kStoryboardName,
                                                              bundle)
                        : nullptr;
    // A missing bundle, a missing storyboard or an initial controller of another class all end in
    // null, and the Recent button then does nothing.
    recentAttachments_ = board ? std::dynamic_pointer_cast<VNTMessageRecentAttachmentsWindowController>(
                                     board->instantiateInitialController())
                               : nullptr;
    if (!recentAttachments_) {
        return;
    }
    // This controller owns the recent attachments window, which keeps the closure. A strong
    // reference here would close a cycle, and neither would be freed.
    kit::WeakRef<VNTMessageComposeControllerOSX> weakSelf = sharedAs<VNTMessageComposeControllerOSX>();
    recentAttachments_->setCloseWindow([weakSelf] {
        auto self = weakSelf.lock();
        auto window = self && self->isViewLoaded() ? self->view()->window() : nullptr;
        if (window && self->recentAttachments_) {
            window->endSheet(self->recentAttachments_->window());
        }
    });
}

void VNTMessageComposeControllerOSX::showRecentAttachmentsPopover(const kit::Ref<kit::Object>&) {
    if (!recentAttachments_) {
        return;
    }
    VNTRecentAttachments::Attachments attached;
    auto list = attachmentsRemoteList();
    // A missing list and a list without items both give an empty array. The array is a temporary
    // that the range loop keeps alive until it ends, so no named copy is needed.
    for (const auto& item : list ? list->allItems().value_or(VNTRemoteListItemArray{}) : VNTRemoteListItemArray{}) {
        if (auto attachment = std::dynamic_pointer_cast<VNTAttachment>(item)) {
            attached.push_back(attachment);
        }
    }
    // The selection is refreshed each time before the sheet opens, so it follows the attachments
    // of the moment. Items of another class than VNTAttachment were left out above.
    recentAttachments_->updateSelectedAttachments(attached);
    if (auto window = isViewLoaded() ? view()->window() : nullptr) {
        window->beginSheet(recentAttachments_->window());
    }
}

void VNTMessageComposeControllerOSX::addFiles(const kit::Ref<kit::Object>&) {
    auto window = isViewLoaded() ? view()->window() : nullptr;
    if (!window) {
        return;
    }
    auto panel = kit::OpenPanel::openPanel();
    panel->setCanChooseFiles(true);
    panel->setCanChooseDirectories(false);
    panel->setAllowsMultipleSelection(true);
    panel->setMessage("Select one or more files to send");
    panel->setPrompt("Attach");
    kit::WeakRef<VNTMessageComposeControllerOSX> weakSelf = sharedAs<VNTMessageComposeControllerOSX>();
    // The handler is given to the panel itself, so a strong reference to the panel inside it could
    // keep the panel alive through its own handler.
    kit::WeakRef<kit::OpenPanel> weakPanel = panel;
    panel->beginSheetModalForWindow(window, [weakSelf, weakPanel](kit::ModalResponse response) {
        auto chosen = weakPanel.lock();
        if (response != kit::kModalResponseOK || !chosen) {
            return;
        }
        // The chosen URLs are copied out of the panel here, so the action on the main thread does
        // not depend on the panel. The compose controller may be gone by then, and the files are
        // then dropped.
        VantoraUtils::performAction(
            kit::Thread::mainThread(),
            [weakSelf, urls = chosen->urls()] {
                if (auto self = weakSelf.lock()) {
                    self->attachFileURLs(urls);
                }
            },
            false);
    });
}

void VNTMessageComposeControllerOSX::showMessage(const kit::Ref<VNTMessage>& message) {
    VNTMessageComposeController::showMessage(message);
    if (!message) {
        return;
    }
    // A message with the subject "Plans" is titled "Plans"; one with an empty subject gets the
    // fixed title instead.
    setTitle(message->subject().empty() ? kShownMessageTitle : message->subject());
    // The window's title is set as well when the view is already in one; otherwise only the
    // controller's title changes.
    if (auto window = isViewLoaded() ? view()->window() : nullptr) {
        window->setTitle(title());
    }
    // The authorization controls in the options panel are the message options' own: they
    // show who may download the message's files.
    if (auto options = messageCompose_ ? messageCompose_->optionsController() : nullptr) {
        options->showMessage(message);
    }
}

void VNTMessageComposeControllerOSX::prepareForShowingMessage() {
    VNTMessageComposeController::prepareForShowingMessage();
    // A shown message takes no new recipients, so the buttons that open the contact pickers leave
    // the view, while this step does not touch the fields.
    for (const auto& button : {recipientsPlusButton(), ccsPlusButton(), bccsPlusButton()}) {
        if (button) {
            button->removeFromSuperview();
        }
    }
    if (auto options = messageCompose_ ? messageCompose_->optionsController() : nullptr) {
        options->prepareForShowingMessage();
    }
}
