/*
 * A control that leaves its image to its cell and keeps the scaling and editable settings itself;
 * a new image or scaling asks for a redraw.
 */
#pragma once

#include "appkit/Control.h"
#include "appkit/Image.h"

namespace kit {

enum class ImageScaling { ProportionallyDown = 0, AxesIndependently = 1, None = 2, ProportionallyUpOrDown = 3 };

// A control that shows an image.
class ImageView : public Control {
public:
    using Control::Control;

    // The view holds no reference of its own, so this reflects whatever the cell has at the
    // moment.
    Ref<Image> image() const { return cell()->image(); }
    void setImage(const Ref<Image>& image) {
        cell()->setImage(image);
        setNeedsDisplay(true);
    }
    ImageScaling imageScaling() const { return scaling_; }
    void setImageScaling(ImageScaling scaling) { scaling_ = scaling; setNeedsDisplay(true); }
    bool isEditable() const { return editable_; }
    void setEditable(bool value) { editable_ = value; }

    void drawRect(const Rect& dirtyRect) override;

private:
    ImageScaling scaling_ = ImageScaling::ProportionallyDown;
    bool editable_ = false;
};

}  // namespace kit
