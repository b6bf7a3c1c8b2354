#pragma once

#include "appkit/Cell.h"
#include "appkit/ImageView.h"
#include "appkit/TextField.h"
#include "appkit/View.h"

namespace kit {

// The view of one cell of a view-based table, with its usual outlets. The table calls
// prepareForReuse before it hands out a cell view it had before.
class TableCellView : public View {
public:
    using View::View;

    Ref<Object> objectValue() const { return objectValue_; }
    void setObjectValue(const Ref<Object>& value) { objectValue_ = value; }
    Ref<TextField> textField() const { return textField_.lock(); }
    void setTextField(const Ref<TextField>& field) { textField_ = field; }
    Ref<ImageView> imageView() const { return imageView_.lock(); }
    void setImageView(const Ref<ImageView>& view) { imageView_ = view; }
    BackgroundStyle backgroundStyle() const { return backgroundStyle_; }
    virtual void setBackgroundStyle(BackgroundStyle style) { backgroundStyle_ = style; }

    virtual void prepareForReuse() {}

private:
    Ref<Object> objectValue_;
    WeakRef<TextField> textField_;
    WeakRef<ImageView> imageView_;
    BackgroundStyle backgroundStyle_ = BackgroundStyle::Normal;
};

}  // namespace kit
