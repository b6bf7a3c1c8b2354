#pragma once

#include "Utilities/ui/VNTLineLayer.h"

// The backing layer of a line view: it holds the line as a sublayer and gives it its whole
// bounds each time it is resized, which the line narrows to its thickness.
class VNTLineViewLayer : public kit::Layer {
public:
    void postInit() override;

    kit::Ref<VNTLineLayer> lineLayer() const { return lineLayer_; }
    void setLineLayer(const kit::Ref<VNTLineLayer>& layer) { lineLayer_ = layer; }

    void setFrame(const kit::Rect& frame) override;
    void setBounds(const kit::Rect& bounds) override;

private:
    void layOutLine();

    kit::Ref<VNTLineLayer> lineLayer_;
};
