#pragma once

#include <vector>

#include "appkit/Color.h"
#include "appkit/Layer.h"

namespace kit {

// A layer that paints a linear gradient through its colours, from the start point to the
// end point (in the unit square of its bounds; top to bottom by default). Nothing is
// rasterised: the gradient is kept for tests to read.
class GradientLayer : public Layer {
public:
    const std::vector<Color>& colors() const { return colors_; }
    void setColors(std::vector<Color> colors) { change(colors_, std::move(colors)); }
    // Where each colour stands between 0 and 1; evenly spread when empty.
    const std::vector<double>& locations() const { return locations_; }
    void setLocations(std::vector<double> locations) { change(locations_, std::move(locations)); }
    Point startPoint() const { return startPoint_; }
    void setStartPoint(Point point) { change(startPoint_, std::move(point)); }
    Point endPoint() const { return endPoint_; }
    void setEndPoint(Point point) { change(endPoint_, std::move(point)); }

private:
    std::vector<Color> colors_;
    std::vector<double> locations_;
    Point startPoint_{0.5, 0.0};
    Point endPoint_{0.5, 1.0};
};

}  // namespace kit
