#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "appkit/ModalResponse.h"
#include "appkit/Panel.h"
#include "foundation/URL.h"

namespace kit {

// The file chooser to save a file, and the base of the one to open files. The user is
// played by the answer provider, asked on the main run loop once the panel shows: it
// answers the response and the chosen URLs, or none to leave the panel open for userChoose
// or userCancel. Without a provider the panel is cancelled.
class SavePanel : public Panel {
public:
    SavePanel() : Panel(Rect{0, 0, 600, 400}, kWindowStyleMaskTitled) { setPresentedBySystem(true); }

    const std::optional<URL>& directoryURL() const { return directoryURL_; }
    void setDirectoryURL(std::optional<URL> url) { directoryURL_ = std::move(url); }
    const std::string& nameFieldStringValue() const { return name_; }
    void setNameFieldStringValue(std::string name) { name_ = std::move(name); }
    const std::vector<std::string>& allowedFileTypes() const { return allowedFileTypes_; }
    void setAllowedFileTypes(std::vector<std::string> types) { allowedFileTypes_ = std::move(types); }
    const std::string& message() const { return message_; }
    void setMessage(std::string message) { message_ = std::move(message); }
    const std::string& prompt() const { return prompt_; }
    void setPrompt(std::string prompt) { prompt_ = std::move(prompt); }
    bool canCreateDirectories() const { return canCreateDirectories_; }
    void setCanCreateDirectories(bool value) { canCreateDirectories_ = value; }

    // The chosen file; none before a choice or after a cancel.
    std::optional<URL> url() const { return urls_.empty() ? std::nullopt : std::optional<URL>(urls_.front()); }
    const std::vector<URL>& urls() const { return urls_; }

    ModalResponse runModal();
    void beginWithCompletionHandler(std::function<void(ModalResponse)> completion);
    void beginSheetModalForWindow(const Ref<Window>& window, std::function<void(ModalResponse)> completion);
    bool isShown() const { return shown_; }
    void userChoose(std::vector<URL> urls);
    void userCancel();

    struct Answer {
        ModalResponse response = kModalResponseCancel;
        std::vector<URL> urls;
    };
    using AnswerProvider = std::function<std::optional<Answer>(const Ref<SavePanel>& panel)>;
    static void setAnswerProvider(AnswerProvider provider);

private:
    enum class Mode { Modal, Sheet, Free };
    void show(Mode mode, std::function<void(ModalResponse)> completion);
    void finish(ModalResponse response, std::vector<URL> urls);

    std::optional<URL> directoryURL_;
    std::string name_;
    std::vector<std::string> allowedFileTypes_;
    std::string message_;
    std::string prompt_;
    bool canCreateDirectories_ = true;
    std::vector<URL> urls_;
    bool shown_ = false;
    Mode mode_ = Mode::Free;
    std::function<void(ModalResponse)> completion_;
};

}  // namespace kit
