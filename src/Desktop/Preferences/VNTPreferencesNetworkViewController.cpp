/*
 * Edits the upload limit: a check box turns it on and a text field holds the speed. The number
 * formatter judges the text at each change, to refuse what cannot become a valid number, and again
 * at the end of editing, to get the number to store. Between changes acceptedTypingText_ holds the
 * last accepted text, and showStoredValues resets it together with the field.
 */
#include "Desktop/Preferences/VNTPreferencesNetworkViewController.h"

#include <limits>
#include <vector>

#include "appkit/Accessibility.h"
#include "appkit/Alert.h"
#include "appkit/Storyboard.h"
#include "appkit/TextView.h"

void VNTPreferencesNetworkViewController::postInit() {
    kit::ViewController::postInit();
    registerAction("limitUploadSpeedAction:", [this](const kit::Ref<kit::Object>& s) { limitUploadSpeedAction(s); });
}

void VNTPreferencesNetworkViewController::setUploadSpeedField(const kit::Ref<kit::TextField>& field) {
    speedField_ = field;
    if (field) {
        // shared_from_this needs a controller already owned by a shared pointer, as one built by
        // kit::make is, so this setter must not be called from a constructor.
        field->setDelegate(std::dynamic_pointer_cast<kit::TextFieldDelegate>(shared_from_this()));
    }
}

void VNTPreferencesNetworkViewController::awakeFromNib() {
    kit::ViewController::awakeFromNib();
    if (auto formatter = uploadSpeedNumberFormatter()) {
        // The upper bound is the largest 64-bit value, so in effect only the minimum restricts a
        // speed.
        formatter->setMinimum(VNTPreferences::minimumRequestedUploadSpeed);
        formatter->setMaximum(std::numeric_limits<std::uint64_t>::max());
    }
}

void VNTPreferencesNetworkViewController::viewWillAppear() {
    kit::ViewController::viewWillAppear();
    showStoredValues();
}

void VNTPreferencesNetworkViewController::showStoredValues() {
    auto stored = preferences();
    const bool limit = stored->limitUploadSpeed();
    if (auto box = limitUploadSpeedButton()) {
        box->setState(limit ? kit::kControlStateValueOn : kit::kControlStateValueOff);
    }
    if (auto field = uploadSpeedField()) {
        // The fallback text is set along with the field; otherwise the first refused change would
        // bring back text from an earlier edit, or none at all.
        acceptedTypingText_ = std::to_string(stored->requestedUploadSpeed());
        field->setStringValue(acceptedTypingText_);
        field->setEnabled(limit);
    }
}

void VNTPreferencesNetworkViewController::limitUploadSpeedAction(const kit::Ref<kit::Object>& sender) {
    auto box = std::dynamic_pointer_cast<kit::Button>(sender);
    const bool limit = box && box->state() == kit::kControlStateValueOn;
    // Only the switch is stored. The requested speed stays as it was, so ticking the box again
    // brings the same number back into force.
    preferences()->setLimitUploadSpeed(limit);
    if (auto field = uploadSpeedField()) {
        field->setEnabled(limit);
    }
}

void VNTPreferencesNetworkViewController::controlTextDidChange(const kit::Notification& notification) {
    auto field = uploadSpeedField();
    // Notices about other controls are ignored, told apart by object identity.
    if (!field || notification.object.get() != field.get()) {
        return;
    }
    auto formatter = uploadSpeedNumberFormatter();
    const std::string text = field->stringValue();
    // Without a formatter every text is accepted.
    if (!formatter || formatter->isPartialStringValid(text, nullptr, nullptr)) {
        acceptedTypingText_ = text;
        return;
    }
    // If 12 was accepted and the formatter refuses 12x, the field goes back to 12.
    field->setStringValue(acceptedTypingText_);
    // During editing the visible text lives in the field editor, a separate text view, so it has
    // to be put back there too.
    if (auto editor = field->currentEditor()) {
        editor->setString(acceptedTypingText_);
    }
}

void VNTPreferencesNetworkViewController::controlTextDidEndEditing(const kit::Notification& notification) {
    auto field = uploadSpeedField();
    if (field && notification.object.get() == field.get()) {
        commitSpeedText(field->stringValue());
    }
}

void VNTPreferencesNetworkViewController::commitSpeedText(const std::string& text) {
    auto formatter = uploadSpeedNumberFormatter();
    if (!formatter) {
        return;
    }
    kit::Formatter::Value value;
    std::string reason;
    if (formatter->getObjectValue(&value, text, &reason)) {
        // This cast throws unless the formatter delivers exactly a std::uint64_t; an integer of
        // another type is not converted.
        preferences()->setRequestedUploadSpeed(std::any_cast<std::uint64_t>(value));
    } else {
        auto alert = kit::make<kit::Alert>();
        alert->setMessageText(reason);
        alert->addButtonWithTitle("OK");
        // The alert runs until it is dismissed, so the refused text stays in the field behind it
        // and is replaced only afterwards.
        alert->runModal();
    }
    // Both outcomes end here: an accepted speed is shown as stored, and a refused text gives way
    // to the previous speed.
    showStoredValues();
}

void VNTPreferencesNetworkViewController::registerScene(const std::string& bundleKey,
                                                        const std::string& storyboardName) {
    const auto factory = [](const kit::Ref<kit::StoryboardScene>& scene) -> kit::Ref<kit::Object> {
        auto controller = kit::make<VNTPreferencesNetworkViewController>(kit::fromInterfaceFile);
        controller->setTitle("Network");
        // The formatter must be set before the view loader runs, because the loader passes it on
        // to the speed field.
        controller->setUploadSpeedNumberFormatter(scene->keep(kit::make<VNTUploadSpeedValueFormatter>()));
        controller->setViewLoader([](kit::ViewController& c) {
            auto& pane = static_cast<VNTPreferencesNetworkViewController&>(c);
            auto view = kit::make<kit::View>(kit::Rect{0, 0, 420, 100});
            auto limit = kit::Button::checkboxWithTitle("Limit upload speed", pane.shared_from_this(),
                                                        "limitUploadSpeedAction:");
            limit->setFrame({20, 60, 200, 20});
            auto speed = kit::make<kit::TextField>(kit::Rect{230, 58, 100, 24});
            speed->setFormatter(pane.uploadSpeedNumberFormatter());
            // The speed is named by the check box that turns the limit on.
            kit::Accessibility::setTitleUIElement(speed, limit);
            auto unit = kit::TextField::labelWithString("KB/s");
            unit->setFrame({340, 60, 60, 20});
            for (const auto& subview : std::vector<kit::Ref<kit::View>>{limit, speed, unit}) {
                view->addSubview(subview);
            }
            pane.setLimitUploadSpeedButton(limit);
            // This setter also makes the pane the field's delegate; without it typed text would
            // reach neither the check during typing nor the commit at the end.
            pane.setUploadSpeedField(speed);
            return view;
        });
        return controller;
    };
    kit::Storyboard::registerScene(bundleKey, storyboardName, kSceneIdentifier, factory);
}
