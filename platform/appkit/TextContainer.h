#pragma once

#include "appkit/Size.h"
#include "foundation/Object.h"

namespace kit {

// The region text is laid out in: a size, and an inset at the start and end of each line.
class TextContainer : public Object {
public:
    explicit TextContainer(Size size = {1e7, 1e7}) : size_(size) {}

    Size size() const { return size_; }
    void setSize(Size size) { size_ = size; }
    double lineFragmentPadding() const { return padding_; }
    void setLineFragmentPadding(double padding) { padding_ = padding; }

private:
    Size size_;
    double padding_ = 5;
};

}  // namespace kit
