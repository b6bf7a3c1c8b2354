#pragma once

#include "appkit/View.h"

// A view that shows one of its subviews at a time, switching with a fade when asked to. The
// interface file gives it its subviews. Main thread only.
class VNTAppearanceView : public kit::View {
public:
    using kit::View::View;

    kit::Ref<kit::View> visibleView() const { return visibleView_; }
    void setVisibleView(const kit::Ref<kit::View>& view);
    // The old view fades out (or hides at once), the new one fades in (or shows at once).
    void setVisibleView(const kit::Ref<kit::View>& view, bool animated);

private:
    kit::Ref<kit::View> visibleView_;
};
