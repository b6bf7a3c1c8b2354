/*
 * Runs the panel as a modal window, a sheet or a free window. Each way of opening goes through
 * show, which forgets the last choice, records the mode and queues one question to the answer
 * provider on the main run loop. The answer, or a call of userChoose or userCancel, ends in
 * finish, which closes the panel in the way its mode needs. Only the first answer after a show
 * counts, as finish clears shown_.
 */
#include "appkit/SavePanel.h"

#include "appkit/Application.h"
#include "foundation/RunLoop.h"

namespace kit {
namespace {

SavePanel::AnswerProvider& answerProvider() {
    static auto* provider = new SavePanel::AnswerProvider();  // main thread only
    return *provider;
}

}  // namespace

ModalResponse SavePanel::runModal() {
    // The question must be queued before the modal session starts, as code placed after
    // runModalForWindow would run only once it had ended.
    show(Mode::Modal, nullptr);
    return Application::shared()->runModalForWindow(std::static_pointer_cast<Window>(shared_from_this()));
}

void SavePanel::beginWithCompletionHandler(std::function<void(ModalResponse)> completion) {
    show(Mode::Free, std::move(completion));
    makeKeyAndOrderFront();
}

void SavePanel::beginSheetModalForWindow(const Ref<Window>& window, std::function<void(ModalResponse)> completion) {
    if (!window) {
        return;
    }
    // The sheet machinery takes the completion, so completion_ stays empty in this mode and finish
    // reports through endSheet.
    show(Mode::Sheet, nullptr);
    window->beginSheet(std::static_pointer_cast<Window>(shared_from_this()), std::move(completion));
}

void SavePanel::show(Mode mode, std::function<void(ModalResponse)> completion) {
    mode_ = mode;
    completion_ = std::move(completion);
    urls_.clear();
    shown_ = true;
    // The queued task holds a strong reference, so the panel lives at least until the question has
    // been asked.
    auto self = std::static_pointer_cast<SavePanel>(shared_from_this());
    RunLoop::main()->perform([self] {
        // userChoose or userCancel may have answered before the run loop got here.
        if (!self->shown_) {
            return;
        }
        // Calls a copy, so a provider that installs another one while it runs does not destroy
        // itself.
        auto provider = answerProvider();
        // No provider gives a default Answer, whose response is cancel; a provider that returns
        // none leaves the panel open.
        std::optional<Answer> answer = provider ? provider(self) : Answer{};
        if (answer) {
            self->finish(answer->response, std::move(answer->urls));
        }
    });
}

void SavePanel::userChoose(std::vector<URL> urls) { finish(kModalResponseOK, std::move(urls)); }

void SavePanel::userCancel() { finish(kModalResponseCancel, {}); }

void SavePanel::finish(ModalResponse response, std::vector<URL> urls) {
    if (!shown_) {
        return;
    }
    // Cleared before anyone is told, so a second finish during the callbacks does nothing.
    shown_ = false;
    urls_ = response == kModalResponseOK ? std::move(urls) : std::vector<URL>{};
    auto self = std::static_pointer_cast<Window>(shared_from_this());
    switch (mode_) {
        case Mode::Sheet:
            if (auto parent = sheetParent()) {
                parent->endSheet(self, response);
            }
            break;
        case Mode::Modal:
            Application::shared()->stopModalWithCode(response);
            orderOut();
            break;
        case Mode::Free:
            orderOut();
            // Moved out and cleared before the call, so the completion may open this panel again
            // without its new completion being lost.
            if (auto completion = std::move(completion_)) {
                completion_ = nullptr;
                completion(response);
            }
            break;
    }
}

void SavePanel::setAnswerProvider(AnswerProvider provider) { answerProvider() = std::move(provider); }

}  // namespace kit
