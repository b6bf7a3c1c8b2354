#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "appkit/ActionTarget.h"
#include "appkit/ModalResponse.h"
#include "appkit/Panel.h"

namespace kit {

class Button;
class Image;
class View;

enum class AlertStyle { Warning = 0, Informational = 1, Critical = 2 };

// A message with buttons, shown modally or as a sheet. Its answer is the response of the
// pressed button: 1000 for the first, 1001 for the second and so on. The user is played by
// the answer provider, asked on the main run loop once the alert shows; it answers a
// response, or none to leave the alert open for userPressButton. Without a provider the
// default button answers, as Return would. An alert without buttons gets "OK".
class Alert : public Object, public ActionTarget {
public:
    void postInit() override;

    const std::string& messageText() const { return messageText_; }
    void setMessageText(std::string text) { messageText_ = std::move(text); }
    const std::string& informativeText() const { return informativeText_; }
    void setInformativeText(std::string text) { informativeText_ = std::move(text); }
    // Longer plain text the user may open below the informative text, in an area that scrolls;
    // none when empty.
    const std::string& detailedText() const { return detailedText_; }
    void setDetailedText(std::string text) { detailedText_ = std::move(text); }
    AlertStyle alertStyle() const { return style_; }
    void setAlertStyle(AlertStyle style) { style_ = style; }
    Ref<Image> icon() const { return icon_; }
    void setIcon(const Ref<Image>& icon) { icon_ = icon; }
    Ref<View> accessoryView() const { return accessoryView_; }
    void setAccessoryView(const Ref<View>& view) { accessoryView_ = view; }
    bool showsSuppressionButton() const { return showsSuppressionButton_; }
    void setShowsSuppressionButton(bool value) { showsSuppressionButton_ = value; }
    Ref<Button> suppressionButton();

    // The first button gets Return as key equivalent, a "Cancel" button Escape.
    Ref<Button> addButtonWithTitle(const std::string& title);
    const std::vector<Ref<Button>>& buttons() const { return buttons_; }
    // Gives Return to the button, which makes it the default one; the button that had Return
    // keeps no key and answers only a click. A question whose safe answer is Cancel makes
    // Cancel the default, and Escape still presses it.
    void setDefaultButton(const Ref<Button>& button);
    // The response of the default button: the one with Return as key equivalent, else the first.
    ModalResponse defaultResponse() const;
    // The response that Escape and a close of the alert give: the button with Escape as key
    // equivalent, else its Cancel button (which may have taken Return), else its last one.
    ModalResponse escapeResponse() const;
    Ref<Panel> window();

    ModalResponse runModal();
    void beginSheetModalForWindow(const Ref<Window>& window, std::function<void(ModalResponse)> completion);
    bool isShown() const { return shown_; }
    // The user presses the button at the index while the alert is shown.
    void userPressButton(std::size_t index);

    using AnswerProvider = std::function<std::optional<ModalResponse>(const Ref<Alert>& alert)>;
    static void setAnswerProvider(AnswerProvider provider);

private:
    void show();
    void answer(ModalResponse response);

    std::string messageText_;
    std::string informativeText_;
    std::string detailedText_;
    AlertStyle style_ = AlertStyle::Warning;
    Ref<Image> icon_;
    Ref<View> accessoryView_;
    bool showsSuppressionButton_ = false;
    Ref<Button> suppressionButton_;
    std::vector<Ref<Button>> buttons_;
    Ref<Button> cancelButton_;
    Ref<Panel> window_;
    bool shown_ = false;
    bool asSheet_ = false;
};

}  // namespace kit
