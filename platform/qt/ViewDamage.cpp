#include "qt/ViewDamage.h"

#include <algorithm>

#include "appkit/Layer.h"
#include "appkit/View.h"
#include "appkit/Window.h"
#include "qt/LookHash.h"
#include "qt/ScreenGeometry.h"

namespace kit::qt {
namespace {

// The room a focus ring takes around its view.
constexpr int kFocusRingRoom = 4;

// Whether an animation runs on the layer or on a sublayer that backs no view.
bool runsAnimations(const Layer& layer) {
    if (layer.isAnimating()) {
        return true;
    }
    return std::any_of(layer.sublayers().begin(), layer.sublayers().end(), [](const Ref<Layer>& sublayer) {
        return !std::dynamic_pointer_cast<View>(sublayer->delegate()) && runsAnimations(*sublayer);
    });
}

bool animates(const View& view) {
    return view.animatesByItself() || (view.layer() && runsAnimations(*view.layer()));
}

}  // namespace

QRegion ViewDamage::collect(Window& window, double contentHeight, const QRect& widgetRect) {
    auto toWidget = [contentHeight](const Rect& inWindow) {
        return ScreenGeometry::windowRectToWidget(inWindow, contentHeight).toAlignedRect();
    };
    QRegion damage;
    Window::Damage asked = window.takeDamage();
    for (const auto& rect : asked.rects) {
        damage += toWidget(rect);
    }
    std::size_t background = LookHash().add(window.backgroundColor()).value();
    if (background != background_) {
        background_ = background;
        damage = widgetRect;
    }
    // What animates is painted at each frame where it was and where it is now, until it stops.
    for (const auto& started : asked.animating) {
        auto view = started.lock();
        auto known = [&](const Animating& a) { return a.view.lock() == view; };
        if (view && std::none_of(animating_.begin(), animating_.end(), known)) {
            animating_.push_back({view, QRect()});
        }
    }
    for (auto it = animating_.begin(); it != animating_.end();) {
        auto view = it->view.lock();
        const bool shows = view && view->window().get() == &window && !view->isHiddenOrHasHiddenAncestor();
        QRect area;
        if (shows) {
            auto parent = view->superview();
            area = toWidget(parent ? parent->convertRectToView(view->drawnFrame(), nullptr) : view->drawnFrame());
        }
        damage += it->area;
        damage += area;
        if (shows && animates(*view)) {
            it->area = area;
            ++it;
        } else {
            it = animating_.erase(it);
        }
    }
    // The focus ring is drawn around the key window's first responder, outside its bounds.
    auto focused = window.isKeyWindow() ? std::dynamic_pointer_cast<View>(window.firstResponder()) : nullptr;
    QRect focusArea;
    if (focused && !focused->isHiddenOrHasHiddenAncestor() && focused->window().get() == &window) {
        focusArea = toWidget(focused->convertRectToView(focused->visibleRect(), nullptr))
                        .adjusted(-kFocusRingRoom, -kFocusRingRoom, kFocusRingRoom, kFocusRingRoom);
    }
    if (focused != focused_.lock() || focusArea != focusArea_) {
        damage += focusArea_;
        damage += focusArea;
        focused_ = focused;
        focusArea_ = focusArea;
    }
    return damage & widgetRect;
}

}  // namespace kit::qt
