/*
 * Builds an alert's panel and brings one answer, from a button, the provider or the default, to
 * whoever waits for it. Both ways of showing go through show, which keeps the alert alive and
 * queues the question on the main run loop; answer then ends the sheet or the modal run. The panel
 * is built once, so texts, buttons and the accessory view must be set before window is first
 * called.
 */
#include "appkit/Alert.h"

#include "appkit/Application.h"
#include "appkit/Button.h"
#include "appkit/TextField.h"
#include "foundation/RunLoop.h"

namespace kit {
namespace {

Alert::AnswerProvider& answerProvider() {
    static auto* provider = new Alert::AnswerProvider();  // main thread only
    return *provider;
}

// Shown alerts are held until they are answered, as their buttons hold them weakly.
std::vector<Ref<Alert>>& shownAlerts() {
    static auto* alerts = new std::vector<Ref<Alert>>();  // main thread only
    return *alerts;
}

}  // namespace

void Alert::postInit() {
    Object::postInit();
    // Captures a plain this because the alert owns the handler; a strong reference here would keep
    // the alert alive for good.
    registerAction("buttonPressed:", [this](const Ref<Object>& sender) {
        if (auto button = std::dynamic_pointer_cast<Button>(sender)) {
            answer(button->tag());
        }
    });
}

Ref<Button> Alert::suppressionButton() {
    if (!suppressionButton_) {
        suppressionButton_ = Button::checkboxWithTitle("Do not show this message again", nullptr, "");
    }
    return suppressionButton_;
}

Ref<Button> Alert::addButtonWithTitle(const std::string& title) {
    auto button = Button::buttonWithTitle(title, shared_from_this(), "buttonPressed:");
    // The tag is the response, taken before the button is stored: the third button finds two in
    // the list and gets 1000 + 2 = 1002.
    button->setTag(kAlertFirstButtonReturn + long(buttons_.size()));
    if (buttons_.empty()) {
        button->setKeyEquivalent("\r");
    } else if (title == "Cancel") {
        button->setKeyEquivalent("\x1b");
    }
    // Remembered apart from its key, since a Cancel button added first has Return and
    // escapeResponse could not find it by Escape.
    if (title == "Cancel" && !cancelButton_) {
        cancelButton_ = button;
    }
    buttons_.push_back(button);
    return button;
}

void Alert::setDefaultButton(const Ref<Button>& button) {
    // defaultResponse takes the first button with Return, so no other button may keep it.
    for (const auto& other : buttons_) {
        if (other != button && other->keyEquivalent() == "\r") {
            other->setKeyEquivalent("");
        }
    }
    button->setKeyEquivalent("\r");
}

ModalResponse Alert::defaultResponse() const {
    for (const auto& button : buttons_) {
        if (button->keyEquivalent() == "\r") {
            return button->tag();
        }
    }
    return kAlertFirstButtonReturn;
}

ModalResponse Alert::escapeResponse() const {
    for (const auto& button : buttons_) {
        if (button->keyEquivalent() == "\x1b") {
            return button->tag();
        }
    }
    if (cancelButton_) {
        return cancelButton_->tag();
    }
    return buttons_.empty() ? kAlertFirstButtonReturn : buttons_.back()->tag();
}

Ref<Panel> Alert::window() {
    if (!window_) {
        window_ = make<Panel>(Rect{0, 0, 420, 150}, kWindowStyleMaskTitled);
        window_->setPresentedBySystem(true);
        auto content = window_->contentView();
        auto message = TextField::labelWithString(messageText_);
        message->setFrame({20, 100, 380, 20});
        content->addSubview(message);
        auto informative = TextField::labelWithString(informativeText_);
        informative->setFrame({20, 60, 380, 36});
        content->addSubview(informative);
        if (accessoryView_) {
            content->addSubview(accessoryView_);
        }
        // Buttons are laid from right to left: the first at x = 310, the second at 220, each 84
        // wide with a gap of 6.
        double x = 400;
        for (const auto& button : buttons_) {
            x -= 90;
            button->setFrame({x, 10, 84, 28});
            content->addSubview(button);
        }
        if (showsSuppressionButton_) {
            suppressionButton()->setFrame({20, 10, 200, 18});
            content->addSubview(suppressionButton_);
        }
    }
    return window_;
}

ModalResponse Alert::runModal() {
    asSheet_ = false;
    show();
    return Application::shared()->runModalForWindow(window());
}

void Alert::beginSheetModalForWindow(const Ref<Window>& window, std::function<void(ModalResponse)> completion) {
    if (!window) {
        return;
    }
    asSheet_ = true;
    show();
    window->beginSheet(this->window(), std::move(completion));
}

void Alert::show() {
    if (buttons_.empty()) {
        addButtonWithTitle("OK");
    }
    // Builds the panel only after the OK button may have been added, so that it is laid out too.
    window();
    shown_ = true;
    auto self = std::static_pointer_cast<Alert>(shared_from_this());
    shownAlerts().push_back(self);
    RunLoop::main()->perform([self] {
        // A button may have answered before this turn of the run loop; the provider is then not
        // asked.
        if (!self->shown_) {
            return;
        }
        auto provider = answerProvider();
        std::optional<ModalResponse> response = provider ? provider(self) : self->defaultResponse();
        if (response) {
            self->answer(*response);
        }
    });
}

void Alert::userPressButton(std::size_t index) {
    if (shown_ && index < buttons_.size()) {
        buttons_[index]->performClick(buttons_[index]);
    }
}

void Alert::answer(ModalResponse response) {
    if (!shown_) {
        return;
    }
    // Cleared before anything is ended, so that a second answer returns above and cannot end
    // another modal run.
    shown_ = false;
    // Holds the alert through the rest of this method, as the erase may drop the last other
    // reference.
    auto self = std::static_pointer_cast<Alert>(shared_from_this());
    std::erase(shownAlerts(), self);
    if (asSheet_) {
        if (auto parent = window_->sheetParent()) {
            parent->endSheet(window_, response);
        }
        return;
    }
    Application::shared()->stopModalWithCode(response);
    window_->orderOut();
}

void Alert::setAnswerProvider(AnswerProvider provider) { answerProvider() = std::move(provider); }

}  // namespace kit
