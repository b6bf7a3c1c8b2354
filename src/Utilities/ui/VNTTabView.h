#pragma once

#include <string>

#include "appkit/Button.h"
#include "appkit/View.h"

// One tab of a tab strip: a button, a view that marks the tab as selected, and the
// identifier of the segue that shows the tab's scene. Main thread only.
class VNTTabView : public kit::View {
public:
    using kit::View::View;

    bool selected() const { return selected_; }
    // Shows the selection mark while selected, hides it otherwise.
    void setSelected(bool selected);
    kit::Ref<kit::View> selection() const { return selection_; }
    // The mark is hidden unless the tab is selected.
    void setSelection(const kit::Ref<kit::View>& selection);
    kit::Ref<kit::Button> button() const { return button_; }
    void setButton(const kit::Ref<kit::Button>& button);
    const std::string& segueName() const { return segueName_; }
    void setSegueName(std::string name) { segueName_ = std::move(name); }

private:
    bool selected_ = false;
    kit::Ref<kit::View> selection_;
    kit::Ref<kit::Button> button_;
    std::string segueName_;
};
