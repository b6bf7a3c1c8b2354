#include "qt/ViewDamage.h"

#include <cmath>

#include "appkit/GradientLayer.h"
#include "appkit/Layer.h"
#include "appkit/ProgressIndicator.h"
#include "appkit/View.h"
#include "appkit/Window.h"
#include "qt/ControlPainter.h"
#include "qt/LookHash.h"
#include "qt/ScreenGeometry.h"
#include "qt/ViewPainter.h"

namespace kit::qt {
namespace {

// The room a focus ring takes around its view.
constexpr int kFocusRingRoom = 4;

// What the layer paints, its sublayers that back no view included, as the painter reads it.
void hashLayer(const Layer& layer, LookHash& hash) {
    hash.add(layer.isHidden()).add(layer.masksToBounds()).add(layer.contents().get());
    for (const char* key : {"opacity", "transform", "cornerRadius", "borderWidth", "backgroundColor", "shadowOpacity"}) {
        hash.add(layer.presentationValue(key));
    }
    hash.add(layer.backgroundColor()).add(layer.borderColor()).add(layer.shadowColor()).add(layer.shadowRadius());
    hash.add(layer.shadowOffset().width).add(layer.shadowOffset().height);
    if (auto* gradient = dynamic_cast<const GradientLayer*>(&layer)) {
        for (const auto& color : gradient->colors()) {
            hash.add(color);
        }
        for (double location : gradient->locations()) {
            hash.add(location);
        }
        hash.add(gradient->startPoint().x).add(gradient->startPoint().y).add(gradient->endPoint().x).add(gradient->endPoint().y);
    }
    for (const auto& sublayer : layer.sublayers()) {
        if (std::dynamic_pointer_cast<View>(sublayer->delegate())) {
            continue;  // the layer of a subview, compared with its view
        }
        Rect frame = sublayer->frame();
        hash.add(frame.minX()).add(frame.minY()).add(frame.width()).add(frame.height());
        hashLayer(*sublayer, hash);
    }
}

bool runsAnimations(const Layer& layer) {
    if (!layer.animationKeys().empty()) {
        return true;
    }
    for (const auto& sublayer : layer.sublayers()) {
        if (!std::dynamic_pointer_cast<View>(sublayer->delegate()) && runsAnimations(*sublayer)) {
            return true;
        }
    }
    return false;
}

}  // namespace

QRegion ViewDamage::collect(const Window& window, double contentHeight, const QRect& widgetRect) {
    ++generation_;
    animating_ = false;
    QRegion damage;
    std::size_t background = LookHash().add(window.backgroundColor()).value();
    if (background != background_) {
        background_ = background;
        damage = widgetRect;
    }
    if (auto content = window.contentView()) {
        visit(content, QTransform(1, 0, 0, -1, 0, contentHeight), QRectF(widgetRect), damage);
    }
    for (auto it = looks_.begin(); it != looks_.end();) {
        if (it->second.generation != generation_) {
            damage += it->second.area;
            it = looks_.erase(it);
        } else {
            ++it;
        }
    }
    // The focus ring is drawn around the key window's first responder, outside its bounds.
    auto focused = window.isKeyWindow() ? std::dynamic_pointer_cast<View>(window.firstResponder()) : nullptr;
    QRect focusArea;
    if (focused && !focused->isHiddenOrHasHiddenAncestor() && focused->window().get() == &window) {
        Rect inWindow = focused->convertRectToView(focused->visibleRect(), nullptr);
        focusArea = ScreenGeometry::windowRectToWidget(inWindow, contentHeight)
                        .toAlignedRect()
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

void ViewDamage::visit(const Ref<View>& view, const QTransform& parentToWidget, const QRectF& clip, QRegion& damage) {
    if (view->isHidden()) {
        return;
    }
    QTransform toWidget = ViewPainter::toSuperview(*view) * parentToWidget;
    QRectF rect = ViewPainter::mapRect(toWidget, view->bounds());
    const auto& layer = view->layer();
    if (rect.isEmpty() || !rect.intersects(clip) || (layer && layer->isHidden())) {
        return;
    }
    QRectF painted = rect;
    // What the view paints: the model's drawing (a new one each time the view displays), the
    // control's state, the layer's look and the view's opacity.
    LookHash hash;
    hash.add(long(view->displayCount())).add(long(ControlPainter::look(*view))).add(view->alphaValue());
    bool animated = false;
    if (layer) {
        hashLayer(*layer, hash);
        // A turned or scaled layer paints around its centre; a shadow spreads past its edges.
        auto value = layer->presentationValue("transform");
        if (auto* transform = std::get_if<Transform>(&value); transform && !transform->isIdentity()) {
            QTransform t;
            t.translate(rect.center().x() + transform->translationX, rect.center().y() - transform->translationY);
            t.rotateRadians(-transform->rotation);
            t.scale(transform->scaleX, transform->scaleY);
            t.translate(-rect.center().x(), -rect.center().y());
            painted = t.mapRect(rect);
        }
        if (layer->shadowOpacity() > 0) {
            double spread = 2 * layer->shadowRadius() + std::abs(layer->shadowOffset().width) +
                            std::abs(layer->shadowOffset().height) + 1;
            painted.adjust(-spread, -spread, spread, spread);
        }
        animated = runsAnimations(*layer);
    }
    auto indicator = std::dynamic_pointer_cast<ProgressIndicator>(view);
    animated = animated || (indicator && indicator->isAnimating());
    const QRect area = painted.intersected(clip).toAlignedRect();
    auto& look = looks_[view.get()];
    const bool same = look.generation == generation_ - 1 && !look.view.expired() && look.area == area &&
                      look.hash == hash.value();
    if (!same || animated) {
        damage += look.area;
        damage += area;
    }
    look = Look{view, area, hash.value(), generation_};
    animating_ = animating_ || animated;
    const QRectF inner = rect.intersected(clip);
    for (const auto& subview : view->subviews()) {
        visit(subview, toWidget, inner, damage);
    }
}

}  // namespace kit::qt
