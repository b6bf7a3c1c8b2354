#pragma once

#include <memory>
#include <optional>

#include "appkit/TextField.h"
#include "appkit/TextView.h"
#include "appkit/Window.h"
#include "appkit/WindowDelegate.h"
#include "foundation/NotificationCenter.h"
#include "services/ComposeSession.h"
#include "services/ComposeSessionHandler.h"

// One compose window of Mail around the Mail extension. Mail's own window, "New Message",
// holds the message as the person writes it: its recipients, its subject and its text, where
// a file link dragged out of the extension's list lands. Mail hosts the extension's panel
// apart from its window, in a window of its own beside it, whose size the panel's views
// choose; that window is kept inside the screen's free area as they change it. The session
// ends when the compose window closes, and the panel's window goes with it. Main thread only.
class MailComposeWindow : public kit::WindowDelegate, public std::enable_shared_from_this<MailComposeWindow> {
public:
    // Mail's title for the window of a message being written.
    static constexpr const char* kComposeTitle = "New Message";
    // The room between the compose window and the panel's window.
    static constexpr double kPanelGap = 8;

    MailComposeWindow(kit::Ref<kit::ComposeSession> session, kit::Ref<kit::ComposeSessionHandler> handler);
    ~MailComposeWindow() override;
    MailComposeWindow(const MailComposeWindow&) = delete;
    MailComposeWindow& operator=(const MailComposeWindow&) = delete;

    // Made shared: the compose window's delegate. Begins the session, asks the handler for the panel and shows both windows side by side
    // in the middle of the screen, the compose window key. Answers false, showing nothing,
    // when the extension gives no panel.
    bool open();
    bool isOpen() const { return open_; }

    const kit::Ref<kit::Window>& window() const { return window_; }
    const kit::Ref<kit::Window>& panelWindow() const { return panelWindow_; }
    const kit::Ref<kit::TextField>& toField() const { return to_; }
    const kit::Ref<kit::TextField>& subjectField() const { return subject_; }
    const kit::Ref<kit::TextView>& messageView() const { return message_; }

    // The compose window closes: the session ends and the panel's window closes.
    void windowWillClose(const kit::Notification& notification) override;

private:
    // Mail's fields of the message.
    kit::Ref<kit::View> makeMessageView();
    // Moves the panel's window into the screen's free area when it reaches past it.
    void keepPanelOnScreen();

    kit::Ref<kit::ComposeSession> session_;
    kit::Ref<kit::ComposeSessionHandler> handler_;
    kit::Ref<kit::Window> window_;
    kit::Ref<kit::Window> panelWindow_;
    kit::Ref<kit::TextField> to_;
    kit::Ref<kit::TextField> subject_;
    kit::Ref<kit::TextView> message_;
    std::optional<kit::NotificationCenter::Token> panelResized_;
    bool open_ = false;
};
