#pragma once

#include <optional>

#include "appkit/Color.h"

// A view that takes the background colour of the row or container around it: a table row
// or a VNTFillAdaptingView passes its colour down to every such view inside it.
class VNTFillAdaptiveProtocol {
public:
    virtual ~VNTFillAdaptiveProtocol() = default;
    virtual std::optional<kit::Color> fillColor() const = 0;
    virtual void setFillColor(std::optional<kit::Color> color) = 0;
};
