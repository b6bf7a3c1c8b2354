/*
 * Paints a tree of views onto a widget, parents before children. Each view's transform to its
 * superview is chained with its parent's, starting from a matrix that turns the window's upward y
 * into the widget's downward one, so shapes are mapped to widget coordinates before they are
 * drawn. For one view the layer comes first, then either the control's look or the commands of its
 * last drawing, then the subviews and the scroller. Opacity, clip and layer transform build up in
 * the painter and are undone by a save and restore around each view. Layers and recorded commands
 * both hand their shadows to ShadowPainter with a hash of their shape.
 */
#include "qt/ViewPainter.h"

#include <QLinearGradient>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QWidget>
#include <algorithm>
#include <map>

#include "appkit/GradientLayer.h"
#include "appkit/Layer.h"
#include "appkit/ScrollView.h"
#include "appkit/View.h"
#include "qt/ControlPainter.h"
#include "qt/ImageCache.h"
#include "qt/LookHash.h"
#include "qt/ShadowPainter.h"
#include "qt/TextPainter.h"

namespace kit::qt {
namespace {

// What a command's drawing paints, apart from where: its kind, its shape relative to where
// it starts, its colour's alpha, its line, text and image. Shadows are kept by it.
std::size_t silhouetteOf(const GraphicsContext::Command& command, const QTransform& toWidget) {
    LookHash hash;
    hash.add(long(command.kind)).add(command.lineWidth).add(command.text).add(command.attributedText);
    // The image counts by its address and the colour by its alpha alone, so a red and a blue fill
    // of the same shape share one blurred shadow.
    hash.add(static_cast<const void*>(command.image.get())).add(command.color ? command.color->alphaComponent() : 0.0);
    const QRectF rect = ViewPainter::mapRect(toWidget, command.rect);
    hash.add(rect.width()).add(rect.height());
    std::optional<QPointF> start;
    for (const auto& element : command.path.elements()) {
        for (Point point : {element.point, element.control1, element.control2}) {
            const QPointF mapped = toWidget.map(QPointF(point.x, point.y));
            // The first mapped point becomes the origin and every point is hashed as its distance
            // from it. A view moved by 30 shifts all mapped points by 30, the differences stay the
            // same, and the kept shadow is found again.
            start = start.value_or(mapped);
            hash.add(mapped.x() - start->x()).add(mapped.y() - start->y());
        }
        // The type tells apart elements that have the same points, such as a line and a curve.
        hash.add(long(element.type));
    }
    return hash.value();
}

// Gives the value the layer shows at this moment, in the middle of an animation too; the fallback
// stands in when the layer answers with no number for the key.
double presentationNumber(const Layer& layer, const char* keyPath, double fallback) {
    auto value = layer.presentationValue(keyPath);
    if (auto* number = std::get_if<double>(&value)) {
        return *number;
    }
    return fallback;
}

}  // namespace

// Maps the view's bounds coordinates to its superview's. A frame larger than the bounds magnifies:
// 200 over 100 gives a scale of 2. Empty bounds take a scale of 1 to avoid dividing by zero. A
// view without a superview is measured against a y that runs up, as the window's does.
QTransform ViewPainter::toSuperview(const View& view) {
    Rect frame = view.frame();
    Rect bounds = view.bounds();
    double sx = bounds.size.width != 0 ? frame.size.width / bounds.size.width : 1;
    double sy = bounds.size.height != 0 ? frame.size.height / bounds.size.height : 1;
    auto parent = view.superview();
    bool parentFlipped = parent && parent->isFlipped();
    if (view.isFlipped() != parentFlipped) {
        // The y axes run opposite ways, so the view's y is turned over within the frame. With a
        // frame at y 20, a height of 100 and bounds starting at 0, the view's 0 lands on 120 and
        // its 100 on 20.
        return QTransform(sx, 0, 0, -sy, frame.origin.x - bounds.origin.x * sx,
                          frame.origin.y + frame.size.height + bounds.origin.y * sy);
    }
    // Subtracting the bounds' origin is what scrolls: at scale 1, with a frame at x 10 and bounds
    // starting at 30, the view's x 30 lands on 10.
    return QTransform(sx, 0, 0, sy, frame.origin.x - bounds.origin.x * sx, frame.origin.y - bounds.origin.y * sy);
}

// Negative sizes are folded out first, and the mapped result is a bounding rectangle, so its width
// and height stay positive even when the transform turns y over.
QRectF ViewPainter::mapRect(const QTransform& transform, const Rect& rect) {
    Rect r = rect.standardized();
    return transform.mapRect(QRectF(r.minX(), r.minY(), r.width(), r.height()));
}

// The matrix makes y into contentHeight minus y: with a content height of 300, the window's bottom
// at 0 becomes the widget's 300 and its top at 300 becomes 0.
ViewPainter::ViewPainter(QPainter& painter, const QWidget& widget, double contentHeight)
    : painter_(painter), widget_(widget), windowToWidget_(1, 0, 0, -1, 0, contentHeight) {
    painter_.setRenderHint(QPainter::Antialiasing);
    painter_.setRenderHint(QPainter::SmoothPixmapTransform);
}

void ViewPainter::paintTree(const Ref<View>& contentView) { paintTree(contentView, widget_.rect()); }

// The area is in widget coordinates and serves both as the clip and as the test by which whole
// branches of the tree are skipped.
void ViewPainter::paintTree(const Ref<View>& contentView, const QRect& area) {
    if (contentView) {
        paintView(contentView, windowToWidget_, QRectF(area));
    }
}

QColor ViewPainter::color(const Color& color, const QPalette& palette) {
    static const std::map<std::string, std::pair<QPalette::ColorRole, double>> kRoles = {
        {"controlColor", {QPalette::Button, 1}},
        {"controlBackgroundColor", {QPalette::Base, 1}},
        {"controlAccentColor", {QPalette::Highlight, 1}},
        {"windowBackgroundColor", {QPalette::Window, 1}},
        {"labelColor", {QPalette::WindowText, 1}},
        {"secondaryLabelColor", {QPalette::WindowText, 0.55}},
        {"tertiaryLabelColor", {QPalette::WindowText, 0.3}},
        {"textColor", {QPalette::Text, 1}},
        {"controlTextColor", {QPalette::ButtonText, 1}},
        {"disabledControlTextColor", {QPalette::WindowText, 0.3}},
        {"placeholderTextColor", {QPalette::PlaceholderText, 1}},
        {"textBackgroundColor", {QPalette::Base, 1}},
        {"linkColor", {QPalette::Link, 1}},
        {"separatorColor", {QPalette::Mid, 1}},
        {"gridColor", {QPalette::Midlight, 1}},
        {"selectedContentBackgroundColor", {QPalette::Highlight, 1}},
        {"unemphasizedSelectedContentBackgroundColor", {QPalette::Midlight, 1}},
    };
    // A colour whose name is in the table follows the palette, with the factor multiplied into the
    // role's own alpha: an opaque WindowText gives secondaryLabelColor an alpha of 0.55. Other
    // colours are used by their components.
    if (auto it = kRoles.find(color.name()); it != kRoles.end()) {
        QColor c = palette.color(it->second.first);
        c.setAlphaF(c.alphaF() * it->second.second);
        return c;
    }
    return QColor::fromRgbF(float(color.redComponent()), float(color.greenComponent()), float(color.blueComponent()),
                            float(color.alphaComponent()));
}

// The points are mapped here, not by the painter, so a pen that strokes the result keeps its width
// in widget units however the view is scaled.
QPainterPath ViewPainter::path(const BezierPath& path, const QTransform& toWidget) {
    QPainterPath out;
    auto p = [&](Point point) { return toWidget.map(QPointF(point.x, point.y)); };
    for (const auto& e : path.elements()) {
        switch (e.type) {
            case BezierPath::ElementType::MoveTo:
                out.moveTo(p(e.point));
                break;
            case BezierPath::ElementType::LineTo:
                out.lineTo(p(e.point));
                break;
            case BezierPath::ElementType::CurveTo:
                out.cubicTo(p(e.control1), p(e.control2), p(e.point));
                break;
            case BezierPath::ElementType::QuadCurveTo:
                out.quadTo(p(e.control1), p(e.point));
                break;
            case BezierPath::ElementType::Close:
                out.closeSubpath();
                break;
        }
    }
    out.setFillRule(path.windingRule() == BezierPath::WindingRule::EvenOdd ? Qt::OddEvenFill : Qt::WindingFill);
    return out;
}

void ViewPainter::paintView(const Ref<View>& view, const QTransform& parentToWidget, const QRectF& clip) {
    if (view->isHidden()) {
        return;
    }
    // Qt applies the left factor first: view to superview, then superview to widget. Swapping the
    // two would scale and shift in the wrong space.
    QTransform toWidget = toSuperview(*view) * parentToWidget;
    QRectF rect = mapRect(toWidget, view->bounds());
    // Leaving here drops the subviews as well, which are clipped to this rectangle anyway.
    if (!rect.intersects(clip) || rect.isEmpty()) {
        return;
    }
    painter_.save();
    const auto& layer = view->layer();
    if (layer) {
        if (layer->isHidden()) {
            // This early return needs its own restore to balance the save above.
            painter_.restore();
            return;
        }
        // Opacities multiply down the tree: a layer at 0.5 inside another at 0.5 paints at 0.25.
        // It is set before anything is painted, so it covers the layer, the content and the
        // subviews.
        painter_.setOpacity(painter_.opacity() * presentationNumber(*layer, "opacity", layer->opacity()));
        // The layer's transform turns the view about its centre (the default anchor point).
        auto value = layer->presentationValue("transform");
        if (auto* transform = std::get_if<Transform>(&value); transform && !transform->isIdentity()) {
            QPointF centre = rect.center();
            // The model turns counter-clockwise with y up; the widget's y runs down.
            QTransform t;
            // Points go through these steps from last to first: centre to origin, scale, rotate,
            // then back to the centre plus the translation. With the centre at (50, 50) and a
            // scale of 2, the point (60, 50) lands on (70, 50).
            t.translate(centre.x() + transform->translationX, centre.y() - transform->translationY);
            t.rotateRadians(-transform->rotation);
            t.scale(transform->scaleX, transform->scaleY);
            t.translate(-centre.x(), -centre.y());
            // Combined with the transform already set, so the turns of enclosing views add up.
            painter_.setTransform(t, true);
        }
        Rect bounds = view->bounds();
        // The layer's coordinates start at the corner of the view's bounds: in a view scrolled to
        // y 30, the layer's 0 is the view's 30. Sublayers are placed by this transform.
        paintLayer(*layer, rect, QTransform::fromTranslate(bounds.minX(), bounds.minY()) * toWidget);
    }
    painter_.setOpacity(painter_.opacity() * view->alphaValue());
    // Set only after the layer is painted, so that its shadow and the outer half of its border can
    // reach past the view's edge; the clip of the enclosing views still holds for them.
    painter_.setClipRect(rect.intersected(clip), Qt::IntersectClip);
    // A view that the control painter does not take is painted from its recorded commands, and one
    // without a recording adds nothing here.
    if (!ControlPainter(painter_, widget_).paint(view, rect, animating_)) {
        if (auto drawing = view->lastDrawing()) {
            replay(*drawing, toWidget);
        }
    }
    QRectF inner = rect.intersected(clip);
    // The rounded clip comes after the view's own content and so cuts the subviews and the
    // scroller; at radius 0 the rectangle set above is enough.
    if (layer && layer->masksToBounds() && layer->cornerRadius() > 0) {
        QPainterPath rounded;
        rounded.addRoundedRect(rect, layer->cornerRadius(), layer->cornerRadius());
        painter_.setClipPath(rounded, Qt::IntersectClip);
    }
    for (const auto& subview : view->subviews()) {
        paintView(subview, toWidget, inner);
    }
    // Painted last so that the bar lies over the scrolled content.
    if (auto scrollView = std::dynamic_pointer_cast<ScrollView>(view)) {
        paintScroller(*scrollView, rect);
    }
    painter_.restore();
}

void ViewPainter::paintScroller(const ScrollView& scrollView, const QRectF& rect) {
    auto document = scrollView.documentView();
    if (!scrollView.hasVerticalScroller() || !document) {
        return;
    }
    double total = document->frame().height();
    Rect shown = scrollView.contentView()->bounds();
    // Half a unit of slack keeps rounding from bringing up a bar: a document of 300.4 in 300 shows
    // none.
    if (total <= shown.height() + 0.5) {
        return;
    }
    QStyleOptionSlider option;
    option.initFrom(&widget_);
    option.orientation = Qt::Vertical;
    int width = widget_.style()->pixelMetric(QStyle::PM_ScrollBarExtent, &option, &widget_);
    // The style lays the scroller's parts out from its own top-left corner.
    QRect bar = QRectF(rect.right() - width, rect.top(), width, rect.height()).toAlignedRect();
    // The bar's place is given by the translation below, so the option holds only its size.
    option.rect = QRect(QPoint(0, 0), bar.size());
    option.minimum = 0;
    // The range is what can be scrolled, not the whole document: for a document of 1000 with 300
    // shown the maximum is 700 and the page 300, from which the style makes a slider of 300 in
    // 1000 of the groove.
    option.maximum = int(total - shown.height());
    option.pageStep = int(shown.height());
    option.singleStep = 16;
    option.sliderPosition = option.sliderValue = int(shown.minY() - document->frame().minY());
    option.subControls = QStyle::SC_All;
    painter_.save();
    painter_.translate(bar.topLeft());
    widget_.style()->drawComplexControl(QStyle::CC_ScrollBar, &option, &painter_, &widget_);
    painter_.restore();
}

// Paints from back to front: shadow, background, gradient, image, border, then the sublayers by
// recursion. The rectangle is already in widget coordinates; the transform is needed only to place
// the sublayers.
void ViewPainter::paintLayer(const Layer& layer, const QRectF& rect, const QTransform& layerToWidget) {
    double radius = presentationNumber(layer, "cornerRadius", layer.cornerRadius());
    double borderWidth = presentationNumber(layer, "borderWidth", layer.borderWidth());
    std::optional<Color> background = layer.backgroundColor();
    auto value = layer.presentationValue("backgroundColor");
    // A running animation's colour takes the place of the layer's own, even where the layer has
    // none.
    if (auto* animated = std::get_if<Color>(&value)) {
        background = *animated;
    }
    QPainterPath shape;
    shape.addRoundedRect(rect, radius, radius);
    auto* gradient = dynamic_cast<const GradientLayer*>(&layer);
    auto image = std::dynamic_pointer_cast<Image>(layer.contents());
    double shadowOpacity = presentationNumber(layer, "shadowOpacity", layer.shadowOpacity());
    bool opaque = (background && background->alphaComponent() > 0) || (gradient && !gradient->colors().empty());
    // A layer that paints neither a fill nor an image casts no shadow, though its border or
    // sublayers may show. The hash given below covers size, radius and the choice of fill or
    // image; the image counts only when it is the one that casts.
    if (shadowOpacity > 0 && layer.shadowColor() && (opaque || image)) {
        QColor shade = color(*layer.shadowColor(), widget_.palette());
        shade.setAlphaF(shade.alphaF() * std::min(shadowOpacity, 1.0));
        // The shape of what the layer paints: its filled shape, else its image.
        ShadowPainter::paint(
            painter_, rect,
            [&](QPainter& painter) {
                if (opaque) {
                    // Full black, since only the shape matters here: a background at half alpha
                    // still casts the shadow of a solid one, and its strength comes from the
                    // shade.
                    painter.fillPath(shape, Qt::black);
                } else {
                    ImageCache::draw(painter, image, rect, widget_.palette());
                }
            },
            shade, QPointF(layer.shadowOffset().width, -layer.shadowOffset().height), layer.shadowRadius(),
            LookHash().add(opaque).add(rect.width()).add(rect.height()).add(radius).add(opaque ? nullptr : image.get()).value());
    }
    if (background && background->alphaComponent() > 0) {
        painter_.fillPath(shape, color(*background, widget_.palette()));
    }
    if (gradient && !gradient->colors().empty()) {
        // The gradient's points are in the unit square of the layer, from its top-left corner.
        auto at = [&rect](Point unit) {
            return QPointF(rect.left() + unit.x * rect.width(), rect.top() + unit.y * rect.height());
        };
        QLinearGradient fill(at(gradient->startPoint()), at(gradient->endPoint()));
        const auto& colors = gradient->colors();
        const auto& locations = gradient->locations();
        for (std::size_t i = 0; i < colors.size(); ++i) {
            // Without locations the colours are spread evenly: three of them stand at 0, 0.5 and
            // 1. A single colour stands at 0, which avoids dividing by zero. When there are fewer
            // locations than colours, the remaining colours keep their even places.
            double evenly = colors.size() > 1 ? double(i) / double(colors.size() - 1) : 0;
            double stop = i < locations.size() ? locations[i] : evenly;
            // Clamped because QGradient refuses stops outside 0 to 1.
            fill.setColorAt(std::clamp(stop, 0.0, 1.0), color(colors[i], widget_.palette()));
        }
        painter_.fillPath(shape, fill);
    }
    if (image) {
        ImageCache::draw(painter_, image, rect, widget_.palette());
    }
    // The stroke is centred on the outline: a width of 2 puts 1 inside the layer and 1 outside.
    if (borderWidth > 0 && layer.borderColor()) {
        QPen pen(color(*layer.borderColor(), widget_.palette()), borderWidth);
        painter_.strokePath(shape, pen);
    }
    for (const auto& sublayer : layer.sublayers()) {
        // The layers of subviews are painted with their views.
        if (sublayer->isHidden() || std::dynamic_pointer_cast<View>(sublayer->delegate())) {
            continue;
        }
        Rect frame = sublayer->frame();
        Rect bounds = sublayer->bounds();
        // Carries the sublayer's bounds to its frame, then on to the widget: a frame at x 40 with
        // bounds starting at 10 shifts by 30, so 10 lands on 40.
        QTransform sublayerToWidget =
            QTransform::fromTranslate(frame.minX() - bounds.minX(), frame.minY() - bounds.minY()) * layerToWidget;
        painter_.save();
        painter_.setOpacity(painter_.opacity() * presentationNumber(*sublayer, "opacity", sublayer->opacity()));
        paintLayer(*sublayer, mapRect(sublayerToWidget, bounds), sublayerToWidget);
        painter_.restore();
    }
}

// State commands act on the painter itself, so their order counts: a recorded clip holds for the
// commands after it until its RestoreState. It is intersected, so a drawing cannot widen the clip
// set by paintView.
void ViewPainter::replay(const GraphicsContext& drawing, const QTransform& toWidget) {
    const QPalette& palette = widget_.palette();
    for (const auto& command : drawing.commands()) {
        switch (command.kind) {
            case GraphicsContext::CommandKind::SaveState:
                painter_.save();
                break;
            case GraphicsContext::CommandKind::RestoreState:
                painter_.restore();
                break;
            case GraphicsContext::CommandKind::Clip:
                painter_.setClipPath(path(command.path, toWidget), Qt::IntersectClip);
                break;
            default:
                if (command.shadow) {
                    // The shadow's offset runs up the screen whichever way the view's y runs.
                    QPointF offset(command.shadow->offset.width, -command.shadow->offset.height);
                    QRectF area = mapRect(toWidget, command.rect);
                    // A stroke's area comes from its path, since half of the pen lies outside it.
                    // A width of 4 reaches 2 past a straight edge and gets 4 of room; the least
                    // width of 0.5 is the one draw uses.
                    if (command.kind == GraphicsContext::CommandKind::StrokePath) {
                        double spread = std::max(command.lineWidth, 0.5);
                        area = path(command.path, toWidget).boundingRect().adjusted(-spread, -spread, spread, spread);
                    }
                    ShadowPainter::paint(
                        painter_, area, [&](QPainter& painter) { draw(painter, command, toWidget); },
                        color(command.shadow->color, palette), offset, command.shadow->blurRadius,
                        silhouetteOf(command, toWidget));
                }
                // Drawn after its shadow, by the same method that gave the shadow its shape.
                draw(painter_, command, toWidget);
                break;
        }
    }
}

// Takes the painter as a parameter because ShadowPainter calls it with one of its own. State
// commands are left to replay and fall through to the default.
void ViewPainter::draw(QPainter& painter, const GraphicsContext::Command& command, const QTransform& toWidget) const {
    const QPalette& palette = widget_.palette();
    switch (command.kind) {
        // Both kinds fill the command's path; the command's rectangle plays no part here, and
        // without a colour nothing is painted.
        case GraphicsContext::CommandKind::FillRect:
        case GraphicsContext::CommandKind::FillPath:
            if (command.color) {
                painter.fillPath(path(command.path, toWidget), color(*command.color, palette));
            }
            break;
        case GraphicsContext::CommandKind::StrokePath:
            if (command.color) {
                // Qt draws a pen of width 0 as a line one pixel wide whatever the scale, so the
                // floor of 0.5 keeps thin lines thin.
                painter.strokePath(path(command.path, toWidget),
                                   QPen(color(*command.color, palette), std::max(command.lineWidth, 0.5)));
            }
            break;
        case GraphicsContext::CommandKind::DrawImage:
            painter.save();
            // The image's opacity multiplies the one built up by the views around it, and the save
            // keeps it from the commands that follow.
            painter.setOpacity(painter.opacity() * command.opacity);
            ImageCache::draw(painter, command.image, mapRect(toWidget, command.rect), palette);
            painter.restore();
            break;
        case GraphicsContext::CommandKind::DrawText: {
            // The text starts where its writing starts: right-to-left text on the right.
            const QString text = QString::fromStdString(command.text);
            painter.setPen(command.color ? color(*command.color, palette) : palette.color(QPalette::WindowText));
            painter.drawText(mapRect(toWidget, command.rect),
                             (text.isRightToLeft() ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter | Qt::TextSingleLine,
                             text);
            break;
        }
        case GraphicsContext::CommandKind::DrawAttributedText:
            // Runs without a font or colour of their own take the system's; the text follows
            // its natural direction.
            TextPainter::draw(painter, command.attributedText, mapRect(toWidget, command.rect), Font(),
                              TextAlignment::Natural, palette.color(QPalette::WindowText), palette, true);
            break;
        default:
            break;
    }
}

}  // namespace kit::qt
