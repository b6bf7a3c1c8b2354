#pragma once

#include "appkit/View.h"
#include "foundation/Error.h"

// A view that can show an error: view controllers and list rows hand errors to it without
// knowing its kind. Setting none clears the presentation. Main thread only.
class VNTErrorPresenter {
public:
    virtual ~VNTErrorPresenter() = default;
    virtual kit::Ref<kit::Error> presentingError() const = 0;
    virtual void setPresentingError(const kit::Ref<kit::Error>& error) = 0;

protected:
    // Fades the view in or out (hidden at the end); a view without a layer to fade is shown
    // or hidden at once, so that a cleared error never stays on screen.
    static void fadeView(const kit::Ref<kit::View>& view, bool in);
};
