/*
 * Paints a dot whose colour follows one reachability flag. Waking from the interface file takes
 * the flag's first value from the client and registers one observer; each notice then overwrites
 * the flag and asks for a redraw, and drawing only reads it.
 */
#include "Desktop/MenuBar/VNTNetworkStatusView.h"

#include "Common/API/VNTApiOperationQueue.h"
#include "Common/Client/VNTClient.h"
#include "appkit/BezierPath.h"
#include "appkit/GraphicsContext.h"

VNTNetworkStatusView::~VNTNetworkStatusView() {
    if (reachabilityObservation_) {
        kit::NotificationCenter::defaultCenter().removeObserver(*reachabilityObservation_);
    }
}

void VNTNetworkStatusView::awakeFromNib() {
    kit::View::awakeFromNib();
    networkIsReachable_ = VNTClient::sharedInstance()->connected();
    if (reachabilityObservation_) {
        return;  // one observation however often the view is woken
    }
    // The notification center keeps the block, so the block holds the view weakly: a strong
    // reference would keep the view alive, and the destructor that ends the observation would not
    // run.
    kit::WeakRef<VNTNetworkStatusView> weakSelf = sharedAs<VNTNetworkStatusView>();
    reachabilityObservation_ = kit::NotificationCenter::defaultCenter().addObserver(
        VNTClientNetworkReachabilityChangedNotification, nullptr, [weakSelf](const kit::Notification& notification) {
            if (auto self = weakSelf.lock()) {
                self->networkReachabilityChanged(notification);
            }
        });
}

void VNTNetworkStatusView::networkReachabilityChanged(const kit::Notification& notification) {
    networkIsReachable_ = notification.value<bool>(VNTClientNetworkReachableKey);
    setNeedsDisplay(true);
}

void VNTNetworkStatusView::drawRect(const kit::Rect& dirtyRect) {
    kit::View::drawRect(dirtyRect);
    auto context = kit::GraphicsContext::current();
    if (!context) {
        return;
    }
    context->setFillColor(networkIsReachable_ ? enabledColor() : disabledColor());
    // With bounds of 16 by 16 points the oval fills the 14 by 14 square at (1, 1).
    kit::BezierPath::ovalInRect(bounds().insetBy(1, 1)).fill();
}
