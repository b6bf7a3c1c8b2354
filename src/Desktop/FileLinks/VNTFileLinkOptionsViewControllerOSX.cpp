/*
 * Sends both buttons of the options window through unwind segues and builds the view they sit in.
 * A click arrives by name, "submit:" or "cancel:", at a block from setup(), which performs a segue
 * whose destination is this same controller; the segue closes the window and, for Submit, first
 * calls the submit() that takes no sender. registerScene() only stores a factory: the controls are
 * made when the view loader runs and are then handed to the outlets.
 */
#include "Desktop/FileLinks/VNTFileLinkOptionsViewControllerOSX.h"

#include <vector>

#include "appkit/Storyboard.h"
#include "Desktop/FileLinks/VNTFileLinkOptionsCancelSegue.h"
#include "Desktop/FileLinks/VNTFileLinkOptionsSubmitSegue.h"
#include "Utilities/ui/VNTView.h"

void VNTFileLinkOptionsViewControllerOSX::setup() {
    VNTFileLinkOptionsViewController::setup();
    // The blocks capture the bare this, since a strong reference kept among the controller's own
    // actions could keep the controller alive for good.
    registerAction("submit:", [this](const kit::Ref<kit::Object>& sender) { submit(sender); });
    registerAction("cancel:", [this](const kit::Ref<kit::Object>& sender) { cancel(sender); });
}

void VNTFileLinkOptionsViewControllerOSX::viewDidLoad() {
    VNTFileLinkOptionsViewController::viewDidLoad();
    // The outlet is filled by the view loader, so the button can be reached only once the view
    // exists; without one the bezel is left alone.
    if (auto button = submitButton()) {
        button->setBezelStyle(kit::kBezelStyleRounded);
    }
}

void VNTFileLinkOptionsViewControllerOSX::cancel(const kit::Ref<kit::Object>& sender) {
    performSegue(
        VNTStoryboardUnwindSegue::unwindSegueWithDestination<VNTFileLinkOptionsCancelSegue>(shared_from_this()),
        sender);
}

void VNTFileLinkOptionsViewControllerOSX::submit(const kit::Ref<kit::Object>& sender) {
    // This overload only starts the segue. The segue then calls submit() without arguments; if it
    // called this one, each submit would perform another segue and never reach the list.
    performSegue(
        VNTStoryboardUnwindSegue::unwindSegueWithDestination<VNTFileLinkOptionsSubmitSegue>(shared_from_this()),
        sender);
}

void VNTFileLinkOptionsViewControllerOSX::registerScene(const std::string& bundleKey,
                                                        const std::string& storyboardName) {
    kit::Storyboard::registerScene(
        bundleKey, storyboardName, kSceneIdentifier,
        [](const kit::Ref<kit::StoryboardScene>&) -> kit::Ref<kit::Object> {
            auto controller = kit::make<VNTFileLinkOptionsViewControllerOSX>(kit::fromInterfaceFile);
            // The controller comes in as a parameter and is not captured, so the stored loader
            // makes no reference cycle. The unchecked cast holds because this loader is set only
            // on the controller made just above.
            controller->setViewLoader([](kit::ViewController& c) {
                auto& options = static_cast<VNTFileLinkOptionsViewControllerOSX&>(c);
                const auto self = options.shared_from_this();
                auto view = kit::make<VNTView>(kit::Rect{0, 0, 380, 260});
                auto name = kit::TextField::labelWithString("");
                name->setFrame({20, 220, 340, 20});
                auto url = kit::make<VNTOpenUrlButton>(kit::fromInterfaceFile);
                url->setFrame({20, 190, 294, 20});
                auto copy = kit::Button::buttonWithTitle("Copy", self, "copyLinkToClipboard:");
                copy->setFrame({320, 186, 50, 24});
                auto pickerButton = kit::make<kit::Button>(kit::Rect{20, 150, 200, 24});
                // The button shows the date and opens the calendar; the control itself
                // shows nothing and stays in the view, hidden, so that it lives as long.
                auto picker = kit::make<VNTDatePickerControl>(kit::Rect{20, 150, 200, 24});
                picker->setHidden(true);
                picker->makePopoverWithCalendar("Expiration date");
                picker->setTargetButton(pickerButton);
                picker->setTarget(self);
                picker->setAction("datePickerDidPickDate:");
                // Each error button starts 10 points right of its control: the date button ends at
                // 20 + 200 = 220 and its error button starts at 230; the check boxes end at 20 +
                // 300 = 320 and theirs start at 330.
                auto expiryError = kit::make<VNTErrorButton>(kit::Rect{230, 150, 24, 24});
                auto confirmation = kit::Button::checkboxWithTitle("Send download confirmation", nullptr, "");
                confirmation->setFrame({20, 110, 300, 20});
                auto confirmationError = kit::make<VNTErrorButton>(kit::Rect{330, 108, 24, 24});
                auto authentication = kit::Button::checkboxWithTitle("Require authentication", nullptr, "");
                authentication->setFrame({20, 80, 300, 20});
                auto authenticationError = kit::make<VNTErrorButton>(kit::Rect{330, 78, 24, 24});
                auto cancel = kit::Button::buttonWithTitle("Cancel", self, "cancel:");
                cancel->setFrame({180, 20, 90, 28});
                cancel->setKeyEquivalent("\x1b");  // Escape answers Cancel
                auto submit = kit::Button::buttonWithTitle("Submit", self, "submit:");
                submit->setFrame({280, 20, 90, 28});
                // Adding the controls to the view is what keeps them alive: the locals end with
                // this block, and the Submit and Cancel outlets hold their buttons weakly.
                for (const auto& subview : std::vector<kit::Ref<kit::View>>{
                         name, url, copy, pickerButton, picker, expiryError, confirmation, confirmationError,
                         authentication, authenticationError, cancel, submit}) {
                    view->addSubview(subview);
                }
                // Called by hand because the picker is built in code and not read from an
                // interface file. It comes after the calendar, target button and action are set,
                // so the picker wakes fully configured.
                picker->awakeFromNib();
                options.setNameLabel(name);
                options.setUrlPathButton(url);
                options.setExpireDatePicker(picker);
                options.setExpireDateErrorButton(expiryError);
                options.setSendDownloadConfirmationSwitch(confirmation);
                options.setSendDownloadConfirmationErrorButton(confirmationError);
                options.setRequireAuthenticationSwitch(authentication);
                options.setRequireAuthenticationErrorButton(authenticationError);
                options.setCancelButton(cancel);
                options.setSubmitButton(submit);
                return view;
            });
            return controller;
        });
}
