/*
 * Draws a status item's icon and turns clicks and file drops on it into calls of two blocks. The
 * setters store state and mark the view for redraw; drawRect then picks the image from the
 * highlight flag and the interface style, which it reads afresh on each pass. The blocks and the
 * status item may be unset, so each use checks for that first.
 */
#include "Desktop/MenuBar/VNTStatusItemView.h"

#include <cmath>

#include "Utilities/NSArray+VantoraUtils.h"
#include "appkit/GraphicsContext.h"
#include "appkit/Pasteboard.h"
#include "appkit/Window.h"
#include "foundation/UserDefaults.h"

void VNTStatusItemView::postInit() {
    kit::View::postInit();
    image_ = kit::Image::imageNamed(kImageName);
    alternateImage_ = kit::Image::imageNamed(kInvertedImageName);
    registerForDraggedTypes({kit::kFilenamesPboardType});
}

void VNTStatusItemView::setImage(const kit::Ref<kit::Image>& image) {
    if (image == image_) {
        return;
    }
    image_ = image;
    setNeedsDisplay(true);
}

void VNTStatusItemView::setAlternateImage(const kit::Ref<kit::Image>& image) {
    if (image == alternateImage_) {
        return;
    }
    alternateImage_ = image;
    if (highlighted_) {
        setNeedsDisplay(true);
    }
}

void VNTStatusItemView::setHighlighted(bool highlighted) {
    if (highlighted == highlighted_) {
        return;
    }
    highlighted_ = highlighted;
    setNeedsDisplay(true);
}

kit::Rect VNTStatusItemView::globalRect() const {
    auto window = this->window();
    return window ? window->convertRectToScreen(frame()) : kit::Rect{};
}

void VNTStatusItemView::drawRect(const kit::Rect& dirtyRect) {
    // The default is absent in the light style, so a missing or non-string value counts as not
    // dark.
    const auto style = kit::UserDefaults::standardUserDefaults()->objectForKey(kInterfaceStyleKey);
    const bool dark = style.is_string() && style.get<std::string>() == kDarkInterfaceStyle;
    const auto shown = dark || highlighted_ ? alternateImage_ : image_;
    // The background goes first because the icon is painted over it; it is drawn even when there
    // is no image to show.
    if (auto item = statusItem()) {
        item->drawStatusBarBackgroundInRect(dirtyRect, highlighted_);
    }
    auto context = kit::GraphicsContext::current();
    if (!shown || !context) {
        return;
    }
    const kit::Size size = shown->size();
    const kit::Rect box = bounds();
    // Whole points, halves away from zero, as the single-precision rounding of the platform.
    const auto centred = [](double free) { return double(std::roundf(float(free * 0.5))); };
    // A box 24 wide and an image 17 wide leave 7 points free; half is 3.5, which rounds to an
    // offset of 4. An image larger than the box gets a negative offset.
    context->drawImage(shown, {centred(box.size.width - size.width), centred(box.size.height - size.height),
                               size.width, size.height},
                       1.0);
}

void VNTStatusItemView::mouseDown(const kit::Ref<kit::Event>& event) {
    if (click_) {
        click_();
    }
}

kit::DragOperation VNTStatusItemView::draggingEntered(const kit::Ref<kit::DraggingInfo>& info) {
    return kit::kDragOperationCopy;
}

bool VNTStatusItemView::performDragOperation(const kit::Ref<kit::DraggingInfo>& info) {
    auto pasteboard = info ? info->draggingPasteboard() : nullptr;
    // A missing dragging info, pasteboard or file list ends as an empty optional, so the one test
    // below covers all three.
    auto paths = pasteboard ? pasteboard->propertyListForType(kit::kFilenamesPboardType) : std::nullopt;
    if (paths && uploadFiles_) {
        uploadFiles_(VantoraUtils::arrayWithUrlsFromPaths(*paths));
    }
    return true;
}
