/*
 * Builds the file-request compose scene in code and decides at Send whether the request goes out
 * or the user is asked for what is missing. The registered factory makes the controller, its
 * composer, the contact store and the recipient field at once, while the views wait for the view
 * loader. The composer answers whether the request can be sent, and for an unfilled one it
 * prepares the sheet before this controller presents it.
 */
#include "Desktop/Compose/VNTFileRequestComposeControllerOSX.h"

#include <vector>

#include "Desktop/Compose/VNTComposeController+DesktopScene.h"
#include "Desktop/Compose/VNTStoryboardSegue+DesktopScene.h"
#include "Desktop/Compose/VNTFileRequestComposeOptionsController.h"
#include "appkit/Accessibility.h"
#include "appkit/Button.h"
#include "appkit/ScrollView.h"
#include "appkit/Storyboard.h"
#include "appkit/TextField.h"
#include "appkit/TextView.h"

namespace {

// The tag of the view that receives the options panel.
constexpr long kOptionsContainerTag = 1;

kit::Ref<kit::View> makeFileRequestView(VNTFileRequestComposeControllerOSX& controller,
                                        const DesktopScene::RecipientField& recipient) {
    // The controller must already be owned by a Ref, since Send takes it as its target.
    auto self = controller.shared_from_this();
    auto view = kit::make<kit::View>(kit::Rect{0, 0, 760, 400});
    auto caption = kit::TextField::labelWithString("To:");
    caption->setFrame({10, 360, 40, 22});
    recipient.field->setFrame({50, 360, 350, 22});
    kit::Accessibility::setTitleUIElement(recipient.field, caption);
    std::vector<kit::Ref<kit::View>> subviews{caption, recipient.field};
    // The plus button goes straight to the contact picker, not through the compose controller.
    auto plus = kit::Button::buttonWithTitle("+", recipient.picker, "showAddressBook:");
    plus->setFrame({405, 360, 24, 22});
    auto subject = kit::make<kit::TextField>(kit::Rect{50, 330, 380, 22});
    subject->setPlaceholderString("Subject");
    auto textScroll = kit::make<kit::ScrollView>(kit::Rect{10, 50, 420, 270});
    auto text = kit::make<kit::TextView>(textScroll->bounds());
    kit::Accessibility::setLabel(text, "Message");
    textScroll->setDocumentView(text);
    auto send = kit::Button::buttonWithTitle("Send", self, "send:");
    send->setFrame({340, 10, 90, 30});
    auto options = kit::make<kit::View>(kit::Rect{440, 0, 320, 400});
    // The embedding segue declared in registerScenes() names this same tag, so the two must change
    // together.
    options->setTag(kOptionsContainerTag);
    for (const auto& subview : {kit::Ref<kit::View>(plus), kit::Ref<kit::View>(subject), kit::Ref<kit::View>(textScroll),
                                kit::Ref<kit::View>(send), options}) {
        subviews.push_back(subview);
    }
    for (const auto& subview : subviews) {
        view->addSubview(subview);
    }
    controller.setSubjectTextField(subject);
    controller.setMessageTextView(text);
    controller.setSendButton(send);
    return view;
}

}  // namespace

void VNTFileRequestComposeControllerOSX::send() {
    // Without a file-request composer there is nobody to ask, so the inherited send() takes over,
    // as it does for a complete request.
    if (!fileRequestCompose_ || fileRequestCompose_->canSendFileRequest()) {
        VNTComposeController::send();
        return;
    }
    auto sheet = makeUnfilledSheet();
    // The composer prepares the sheet before it is presented.
    fileRequestCompose_->prepareUnfilled(sheet);
    presentViewControllerAsSheet(sheet);
}

kit::Ref<VNTFileRequestUnfilledControllerOSX> VNTFileRequestComposeControllerOSX::makeUnfilledSheet() {
    auto board = storyboard();
    // The result is null when there is no storyboard, or when its scene makes a controller of
    // another class; the line below then builds the sheet directly.
    auto sheet = board ? std::dynamic_pointer_cast<VNTFileRequestUnfilledControllerOSX>(
                             board->instantiateControllerWithIdentifier(VNTFileRequestUnfilledControllerOSX::kSceneIdentifier))
                       : nullptr;
    return sheet ? sheet : VNTFileRequestUnfilledControllerOSX::unfilledSheet();
}

void VNTFileRequestComposeControllerOSX::registerScenes(const std::string& bundleKey,
                                                        const std::string& storyboardName) {
    const auto factory = [](const kit::Ref<kit::StoryboardScene>& scene) -> kit::Ref<kit::Object> {
        auto controller = kit::make<VNTFileRequestComposeControllerOSX>();
        controller->setTitle("Request Files");
        auto composer = kit::make<VNTFileRequestController>();
        // One composer is set twice: under its own type, which send() asks, and as the composer of
        // the base class. Both must stay the same object, or the check and the sending would
        // concern different requests.
        controller->setFileRequestCompose(composer);
        controller->setComposer(composer);
        composer->setCompose(controller);
        auto store = kit::make<VNTContactStore>();
        controller->setContactStore(store);
        auto to = DesktopScene::makeRecipientField(scene, store);
        controller->setToTokenField(to.field);
        controller->setToPicketController(to.picker);
        // The loader holds copies of the field and picker references, so both last until the view
        // is built. It receives the controller as an argument, because a captured reference would
        // make the controller own itself through its loader.
        controller->setViewLoader([to](kit::ViewController& c) {
            return makeFileRequestView(static_cast<VNTFileRequestComposeControllerOSX&>(c), to);
        });
        scene->declareSegue(DesktopScene::embedding(nullptr, VNTFileRequestComposeOptionsController::kSceneIdentifier,
                                                    kOptionsContainerTag));
        return controller;
    };
    kit::Storyboard::registerScene(bundleKey, storyboardName, kSceneIdentifier, factory);
    // The options panel embedded above and the sheet that makeUnfilledSheet() asks for are found
    // by identifier, so they go into the same storyboard.
    VNTFileRequestComposeOptionsController::registerScene(bundleKey, storyboardName);
    VNTFileRequestUnfilledControllerOSX::registerScene(bundleKey, storyboardName);
}
