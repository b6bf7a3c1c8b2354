/*
 * Stores a cell's number as text and passes redraw requests to its view.
 */
#include "appkit/Cell.h"

#include <cstdlib>
#include <sstream>

#include "appkit/View.h"

namespace kit {

void Cell::redraw() const {
    if (auto view = controlView()) {
        view->setNeedsDisplay(true);
    }
}

// Reading stops at the first character that does not fit, so "12 px" gives 12.
double Cell::doubleValue() const { return std::strtod(stringValue().c_str(), nullptr); }

void Cell::setDoubleValue(double value) {
    std::ostringstream text;
    text << value;
    setStringValue(text.str());
}

void Cell::drawWithFrame(const Rect& frame, const Ref<View>& view) { drawInteriorWithFrame(frame, view); }

}  // namespace kit
