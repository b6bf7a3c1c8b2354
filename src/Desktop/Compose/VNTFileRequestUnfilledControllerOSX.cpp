/*
 * Builds a small sheet with a button for the recipient and one for the subject, each leading the
 * user to its field and then closing the sheet. The buttons send action names to the controller,
 * setup() binds those names to the methods, and each method runs the inherited highlighting before
 * it dismisses. The view is made only when it is loaded.
 */
#include "Desktop/Compose/VNTFileRequestUnfilledControllerOSX.h"

#include <vector>

#include "appkit/Storyboard.h"

kit::Ref<VNTFileRequestUnfilledControllerOSX> VNTFileRequestUnfilledControllerOSX::unfilledSheet() {
    auto sheet = kit::make<VNTFileRequestUnfilledControllerOSX>();
    // The loader works on the controller it is passed; capturing the sheet here would make it own
    // itself and never be freed.
    sheet->setViewLoader([](kit::ViewController& c) {
        auto& controller = static_cast<VNTFileRequestUnfilledControllerOSX&>(c);
        auto self = controller.shared_from_this();
        auto view = kit::make<kit::View>(kit::Rect{0, 0, 320, 130});
        auto title = kit::TextField::labelWithString("Please fill the next fields:");
        title->setFrame({20, 90, 280, 20});
        // The action names here and in setup() must match letter for letter, as they are the only
        // link between button and method.
        auto recipients = kit::Button::buttonWithTitle("Recipient", self, "highlightRecipientsAction:");
        recipients->setFrame({20, 50, 280, 30});
        auto subject = kit::Button::buttonWithTitle("Subject", self, "highlightSubjectAction:");
        subject->setFrame({20, 14, 280, 30});
        for (const auto& subview : std::vector<kit::Ref<kit::View>>{title, recipients, subject}) {
            view->addSubview(subview);
        }
        controller.setTitleLabel(title);
        controller.setRecipientsButton(recipients);
        controller.setSubjectButton(subject);
        return view;
    });
    return sheet;
}

void VNTFileRequestUnfilledControllerOSX::registerScene(const std::string& bundleKey,
                                                        const std::string& storyboardName) {
    kit::Storyboard::registerScene(bundleKey, storyboardName, kSceneIdentifier,
                                   [](const kit::Ref<kit::StoryboardScene>&) -> kit::Ref<kit::Object> {
                                       // The scene itself is not used, so a sheet from the
                                       // storyboard equals one made directly.
                                       return unfilledSheet();
                                   });
}

void VNTFileRequestUnfilledControllerOSX::setup() {
    VNTFileRequestUnfilledController::setup();
    // The handlers call virtual methods, so a subclass that overrides them is reached under the
    // same names.
    registerAction("highlightRecipientsAction:",
                   [this](const kit::Ref<kit::Object>& sender) { highlightRecipientsAction(sender); });
    registerAction("highlightSubjectAction:",
                   [this](const kit::Ref<kit::Object>& sender) { highlightSubjectAction(sender); });
}

void VNTFileRequestUnfilledControllerOSX::highlightRecipientsAction(const kit::Ref<kit::Object>& sender) {
    VNTFileRequestUnfilledController::highlightRecipientsAction(sender);
    // Closing comes last, so the inherited step runs while the sheet is still presented.
    dismiss();
}

void VNTFileRequestUnfilledControllerOSX::highlightSubjectAction(const kit::Ref<kit::Object>& sender) {
    VNTFileRequestUnfilledController::highlightSubjectAction(sender);
    dismiss();
}

void VNTFileRequestUnfilledControllerOSX::dismiss() {
    // A controller that nobody presents has nothing to end, and the call does nothing.
    if (auto presenter = presentingViewController()) {
        presenter->dismissViewController(sharedAs<kit::ViewController>());
    }
}
