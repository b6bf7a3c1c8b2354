/*
 * Builds the two windows around one compose session, places them next to each other and ties the
 * end of the session to the close of the compose window. The open step announces the session to
 * the handler, takes the panel's controller from it, builds and places both windows, then starts
 * watching the panel's size. From then on a resize of the panel's window leads back to the same
 * clamping that its first placement uses. Coordinates grow upwards, so the top edge of a rectangle
 * is its maxY.
 */
#include "VantoraMail/MailComposeWindow.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "HostSupport/ApplicationName.h"
#include "appkit/Accessibility.h"
#include "appkit/Screen.h"
#include "appkit/ScrollView.h"

namespace {

// Mail's compose window: the address and subject lines above the message's text.
constexpr double kComposeWidth = 480;
constexpr double kComposeHeight = 420;
constexpr double kLineHeight = 22;
constexpr double kMargin = 12;
constexpr double kCaptionWidth = 60;

// The room a window manager's frame takes around a window: its borders, and its title bar
// above.
constexpr double kFrameBorder = 8;
constexpr double kFrameTitleBar = 32;

// The screen's free area, less the room of the windows' frames; none without a screen.
std::optional<kit::Rect> freeArea() {
    // A visible frame of 1280 by 800 at the origin gives an area from (8, 8), 1264 wide and 760
    // high: 8 goes below and 32 above, so its top edge is at 768. The sizes stop at 0, so a tiny
    // screen never gives a negative one.
    auto screen = kit::Screen::mainScreen();
    if (!screen) {
        return std::nullopt;
    }
    const kit::Rect visible = screen->visibleFrame();
    return kit::Rect{visible.minX() + kFrameBorder, visible.minY() + kFrameBorder,
                     std::max(0.0, visible.width() - 2 * kFrameBorder),
                     std::max(0.0, visible.height() - kFrameBorder - kFrameTitleBar)};
}

}  // namespace

MailComposeWindow::MailComposeWindow(kit::Ref<kit::ComposeSession> session,
                                     kit::Ref<kit::ComposeSessionHandler> handler)
    : session_(std::move(session)), handler_(std::move(handler)) {}

// The observer's callback holds a plain pointer to this object, so it must be gone before the
// object is. The token is empty when no panel was ever shown.
MailComposeWindow::~MailComposeWindow() {
    if (panelResized_) {
        kit::NotificationCenter::defaultCenter().removeObserver(*panelResized_);
    }
}

// Creates the fields that the accessors hand out, which are null until then. Lines are laid from
// the top down, and the message takes what is left.
kit::Ref<kit::View> MailComposeWindow::makeMessageView() {
    auto content = kit::make<kit::View>(kit::Rect{0, 0, kComposeWidth, kComposeHeight});
    const double fieldX = kMargin + kCaptionWidth;
    const double fieldWidth = kComposeWidth - fieldX - kMargin;
    double y = kComposeHeight - kMargin - kLineHeight;
    // Places one line at y, then lowers y by 30 for the next: To at 386, Subject at 356, and 326
    // is left. Captions end at 66, 6 before the fields at 72. The flexible lower margin keeps the
    // lines at the top when the window grows.
    const auto line = [&](const char* caption, const kit::Ref<kit::TextField>& field) {
        auto label = kit::TextField::labelWithString(caption);
        label->setFrame({kMargin, y, kCaptionWidth - 6, kLineHeight});
        label->setAlignment(kit::TextAlignment::Right);
        label->setAutoresizingMask(kit::kViewMinYMargin);
        field->setFrame({fieldX, y, fieldWidth, kLineHeight});
        field->setAutoresizingMask(kit::kViewWidthSizable | kit::kViewMinYMargin);
        kit::Accessibility::setLabel(field, caption);
        content->addSubview(label);
        content->addSubview(field);
        y -= kLineHeight + 8;
    };
    to_ = kit::make<kit::TextField>();
    subject_ = kit::make<kit::TextField>();
    line("To:", to_);
    line("Subject:", subject_);
    // With y at 326 the height is 336, so the top edge is at 348, 8 below the subject line.
    auto scroll = kit::make<kit::ScrollView>(kit::Rect{kMargin, kMargin, kComposeWidth - 2 * kMargin, y + kLineHeight - kMargin});
    scroll->setAutoresizingMask(kit::kViewWidthSizable | kit::kViewHeightSizable);
    message_ = kit::make<kit::TextView>(scroll->bounds());
    message_->setAutoresizingMask(kit::kViewWidthSizable);
    kit::Accessibility::setLabel(message_, "Message");
    scroll->setDocumentView(message_);
    content->addSubview(scroll);
    return content;
}

bool MailComposeWindow::open() {
    handler_->mailComposeSessionDidBegin(session_);
    auto panel = handler_->viewControllerForSession(session_);
    if (!panel) {
        return false;
    }
    window_ = kit::make<kit::Window>(kit::Rect{0, 0, kComposeWidth, kComposeHeight});
    window_->setTitle(kComposeTitle);
    window_->setContentView(makeMessageView());
    // Mail's window: the extension's views, hosted apart, never keep it from closing.
    window_->setDelegate(shared_from_this());
    panelWindow_ = kit::Window::windowWithContentViewController(panel);
    panelWindow_->setTitle(ApplicationName::kName);

    // Side by side in the middle of the screen, their top edges level.
    if (const auto area = freeArea()) {
        const kit::Rect compose = window_->frame();
        const double width = compose.width() + kPanelGap + panelWindow_->frame().width();
        const double x = std::max(area->minX(), area->midX() - width / 2);
        const double y = std::max(area->minY(), area->midY() - compose.height() / 2);
        window_->setFrameOrigin({x, y});
        // Read again after the move, since compose still holds the old origin.
        const kit::Rect placed = window_->frame();
        panelWindow_->setFrameOrigin(
            {placed.maxX() + kPanelGap, placed.maxY() - panelWindow_->frame().height()});
        keepPanelOnScreen();
    }
    // The panel's views set its window's size as they switch (sign-in, main view).
    panelResized_ = kit::NotificationCenter::defaultCenter().addObserver(
        kit::kWindowDidResizeNotification, panelWindow_.get(), [this](const kit::Notification&) { keepPanelOnScreen(); });
    open_ = true;
    panelWindow_->orderFront();
    window_->makeKeyAndOrderFront();
    return true;
}

void MailComposeWindow::keepPanelOnScreen() {
    const auto area = freeArea();
    if (!area || !panelWindow_) {
        return;
    }
    const kit::Rect frame = panelWindow_->frame();
    // The left edge wins when the panel is wider than the area. With an area from 8 to 1272, a
    // panel 400 wide at 1000 moves to 872.
    const double x = std::max(area->minX(), std::min(frame.minX(), area->maxX() - frame.width()));
    // A window taller than the area keeps its top edge, which holds its title, inside.
    const double y = std::min(std::max(frame.minY(), area->minY()), area->maxY() - frame.height());
    if (x != frame.minX() || y != frame.minY()) {
        panelWindow_->setFrameOrigin({x, y});
    }
}

void MailComposeWindow::windowWillClose(const kit::Notification&) {
    if (!open_) {
        return;
    }
    // Cleared before the handler is called, so a repeated close notice returns early and the
    // session is not ended twice.
    open_ = false;
    handler_->mailComposeSessionDidEnd(session_);
    if (panelWindow_) {
        panelWindow_->close();
    }
}
