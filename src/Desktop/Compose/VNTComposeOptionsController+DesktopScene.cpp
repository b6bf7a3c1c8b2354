/*
 * Lays out four rows of controls in code, for expiry, download limit, privacy and copy, and
 * connects them in both directions. The controls that report changes get the panel as target with
 * an action name, and the panel gets the controls through its setters. The date picker is no
 * subview, so the scene is handed the reference to keep.
 */
#include "Desktop/Compose/VNTComposeOptionsController+DesktopScene.h"

#include <vector>

#include "Desktop/Compose/VNTCaptionedTextField.h"
#include "appkit/Accessibility.h"
#include "appkit/Button.h"
#include "appkit/TextField.h"
#include "Utilities/ui/VNTDatePickerControl.h"
#include "Utilities/ui/VNTErrorButton.h"

namespace DesktopScene {

void addComposeOptionsControls(VNTComposeOptionsController& panel, const kit::Ref<kit::View>& view,
                               const kit::Ref<kit::StoryboardScene>& scene) {
    // The panel must already be owned by a Ref here, because shared_from_this() needs an owner to
    // share with.
    auto self = panel.shared_from_this();
    // The controls keep to the top of the panel, also when the window gives it more room.
    const double top = view->bounds().height();
    auto expirationLabel = kit::TextField::labelWithString("Expires");
    expirationLabel->setFrame({20, top - 40, 100, 20});
    // The button gets no target or action of its own; the date picker takes it as its target
    // button below.
    auto expirationButton = kit::Button::buttonWithTitle("", nullptr, "");
    expirationButton->setFrame({120, top - 44, 160, 28});
    // The picker lives in the popover's content; the control reaches it as its outlet.
    auto datePicker = kit::make<VNTDatePickerControl>();
    datePicker->makePopoverWithCalendar("Expiration date");
    datePicker->setTargetButton(expirationButton);
    datePicker->setTarget(self);
    datePicker->setAction("datePickerAction:");
    scene->keepObject(datePicker);

    auto limitSwitch = kit::Button::checkboxWithTitle("Expires after", self, "expiresAfterButtonAction:");
    limitSwitch->setFrame({20, top - 80, 120, 20});
    // The count's caption follows the count field, not the switch, whose own title is its
    // caption.
    auto limitLabel = kit::TextField::labelWithString("downloads");
    limitLabel->setFrame({200, top - 80, 80, 20});
    auto countField = kit::make<VNTCaptionedTextField>(kit::Rect{140, top - 82, 50, 22});
    countField->setCaption(limitLabel);
    // The count reads as the switch before it says: expires after this many downloads.
    kit::Accessibility::setTitleUIElement(countField, limitSwitch);
    // The value label starts empty and hidden, and it has no frame yet.
    auto countLabel = kit::TextField::labelWithString("");
    countLabel->setHidden(true);
    auto privateSwitch = kit::Button::checkboxWithTitle("Private message", self, "privateMessageButtonAction:");
    privateSwitch->setFrame({20, top - 120, 200, 20});
    auto bccMyselfSwitch = kit::Button::checkboxWithTitle("Send me a copy", nullptr, "");
    bccMyselfSwitch->setFrame({20, top - 150, 200, 20});
    std::vector<kit::Ref<VNTErrorButton>> errors;
    // The offsets repeat those of the rows, so each error button lines up with its option. In a
    // view 240 high the first sits at 200, beside the expiry row, and the last at 90, beside the
    // copy row.
    for (double below : {40.0, 80.0, 120.0, 150.0}) {
        auto button = kit::make<VNTErrorButton>(kit::Rect{290, top - below, 20, 20});
        // Nib loading would call awakeFromNib itself; a button made in code needs the call by
        // hand.
        button->awakeFromNib();
        errors.push_back(button);
    }
    for (const auto& subview : std::vector<kit::Ref<kit::View>>{expirationLabel, expirationButton, limitSwitch,
                                                                  countField, limitLabel, countLabel, privateSwitch,
                                                                  bccMyselfSwitch, errors[0], errors[1], errors[2],
                                                                  errors[3]}) {
        // The flexible margin is the one below the control, so extra height goes under it and its
        // distance from the top stays.
        subview->setAutoresizingMask(kit::kViewMinYMargin);
        view->addSubview(subview);
    }
    panel.setExpirationLabel(expirationLabel);
    panel.setExpirationButton(expirationButton);
    panel.setExpirationDatePicker(datePicker);
    panel.setExpiresAfterSwitch(limitSwitch);
    panel.setExpiresAfterTextField(countField);
    panel.setExpiresAfterValueLabel(countLabel);
    panel.setPrivateSwitch(privateSwitch);
    panel.setBccMyselfSwitch(bccMyselfSwitch);
    // The indexes follow the order of the offsets above: expiry, limit, privacy, copy. A change to
    // one order needs the same change to the other.
    panel.setExpirationErrorButton(errors[0]);
    panel.setExpiresAfterErrorButton(errors[1]);
    panel.setPrivateErrorButton(errors[2]);
    panel.setBccMyselfErrorButton(errors[3]);
}

}  // namespace DesktopScene
