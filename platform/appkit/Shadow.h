#pragma once

#include "appkit/Color.h"
#include "appkit/Size.h"

namespace kit {

// A drop shadow under what is drawn: how far it falls (x to the right, y up, whatever way
// the view's coordinates run), how far it blurs and its colour.
struct Shadow {
    Size offset{0, -3};
    double blurRadius = 0;
    Color color = Color(0, 0, 0, 1.0 / 3);

    friend bool operator==(const Shadow&, const Shadow&) = default;
};

}  // namespace kit
