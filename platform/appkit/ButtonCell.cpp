/*
 * Keeps the two forms of a button's title in step and draws the button from back to front: bezel,
 * image, then title. Each drawing step is virtual, and the image and title steps paint only while
 * there is a current context.
 */
#include "appkit/ButtonCell.h"

#include "appkit/GraphicsContext.h"
#include "appkit/Image.h"

namespace kit {

void ButtonCell::setTitle(const std::string& title) {
    title_ = title;
    // Attributes set earlier are lost here, since the new title starts as plain text.
    attributedTitle_ = AttributedString(title);
    redraw();
}

void ButtonCell::setAttributedTitle(const AttributedString& title) {
    attributedTitle_ = title;
    title_ = title.string();
    redraw();
}

bool ButtonCell::changesStateWhenClicked() const {
    switch (buttonType_) {
        case kButtonTypePushOnPushOff:
        case kButtonTypeToggle:
        case kButtonTypeSwitch:
        case kButtonTypeRadio:
        case kButtonTypeOnOff:
            return true;
        default:
            return false;
    }
}

void ButtonCell::drawInteriorWithFrame(const Rect& frame, const Ref<View>& view) {
    if (isBordered()) {
        drawBezel(frame, view);
    }
    // The alternate image stands for on only; off and mixed show the normal image.
    auto shown = state() == kControlStateValueOn && alternateImage_ ? alternateImage_ : image();
    if (shown) {
        drawImage(shown, imageRectForBounds(frame), view);
    }
    if (!attributedTitle_.empty()) {
        drawTitle(attributedTitle_, titleRectForBounds(frame), view);
    }
}

Rect ButtonCell::drawTitle(const AttributedString& title, const Rect& frame, const Ref<View>& view) {
    if (auto context = GraphicsContext::current()) {
        // Saving the state keeps the title's colour from leaking into later drawing.
        context->saveGraphicsState();
        // The colour at the first character is used for the whole title.
        if (auto color = title.attributeAtIndex(kForegroundColorAttributeName, 0)) {
            if (auto c = std::get_if<Color>(&*color)) {
                context->setFillColor(*c);
            }
        }
        context->drawText(title.string(), frame);
        context->restoreGraphicsState();
    }
    return frame;
}

void ButtonCell::drawImage(const Ref<Image>& image, const Rect& frame, const Ref<View>& view) {
    if (auto context = GraphicsContext::current()) {
        // A disabled button shows its image at half opacity.
        context->drawImage(image, frame, isEnabled() ? 1.0 : 0.5);
    }
}

}  // namespace kit
