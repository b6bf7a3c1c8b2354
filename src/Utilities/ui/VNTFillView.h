#pragma once

#include <atomic>

#include "Utilities/ui/VNTView.h"

// A view that paints its fill colour over its whole bounds, optionally at an alpha of its
// own that every fill colour then takes. Main thread only.
class VNTFillView : public VNTView {
public:
    using VNTView::VNTView;

    double overridenAlpha() const { return overridenAlpha_; }
    // Stores the alpha, turns the override on and applies the current fill colour again.
    void setOverridenAlpha(double alpha);
    bool alphaOverriden() const { return alphaOverriden_.load(); }
    void setAlphaOverriden(bool value) { alphaOverriden_ = value; }

    // The colour takes the overriding alpha when there is one; the view is redrawn.
    void setFillColor(std::optional<kit::Color> color) override;
    void drawRect(const kit::Rect& dirtyRect) override;

private:
    double overridenAlpha_ = 1;
    std::atomic<bool> alphaOverriden_{false};
};
