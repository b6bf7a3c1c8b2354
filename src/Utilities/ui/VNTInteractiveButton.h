#pragma once

#include <optional>
#include <string>

#include "appkit/Image.h"
#include "appkit/Layer.h"
#include "Utilities/ui/VNTButton.h"

// A button with a hover state and a "done" confirmation. While the mouse is over it (and it
// is enabled) it shows its hover title, hover image and hover view. After a press it gives
// way, for about three seconds, to a picture of itself with its done title and image, and
// cannot be pressed meanwhile. Main thread only.
class VNTInteractiveButton : public VNTButton {
public:
    using VNTButton::VNTButton;
    // A confirmation under way ends with the button: its picture does not stay behind.
    ~VNTInteractiveButton() override;

    bool mouseHover() const { return mouseHover_; }
    void setMouseHover(bool value) { mouseHover_ = value; }
    const kit::Ref<kit::View>& hoverView() const { return hoverView_; }
    void setHoverView(const kit::Ref<kit::View>& view) { hoverView_ = view; }
    const kit::Ref<kit::Image>& hoverImage() const { return hoverImage_; }
    void setHoverImage(const kit::Ref<kit::Image>& image) { hoverImage_ = image; }
    const std::optional<std::string>& hoverTitle() const { return hoverTitle_; }
    void setHoverTitle(std::optional<std::string> title) { hoverTitle_ = std::move(title); }
    const kit::Ref<kit::Image>& doneImage() const { return doneImage_; }
    void setDoneImage(const kit::Ref<kit::Image>& image) { doneImage_ = image; }
    const std::optional<std::string>& doneTitle() const { return doneTitle_; }
    void setDoneTitle(std::optional<std::string> title) { doneTitle_ = std::move(title); }
    // The title and image to go back to when the mouse leaves.
    const kit::Ref<kit::Image>& normalImage() const { return normalImage_; }
    const std::string& normalTitle() const { return normalTitle_; }
    // The picture of the done state, while a confirmation runs.
    const kit::Ref<kit::Layer>& doneLayer() const { return doneLayer_; }

    void viewWillMoveToSuperview(const kit::Ref<kit::View>& newSuperview) override;
    void viewDidHide() override;
    void mouseEntered(const kit::Ref<kit::Event>& event) override;
    void mouseExited(const kit::Ref<kit::Event>& event) override;
    void mouseDown(const kit::Ref<kit::Event>& event) override;
    // Starts the done confirmation when the button has a done title or image and is enabled.
    void animateDoneIfNeeded();

private:
    bool mouseHover_ = false;
    kit::Ref<kit::View> hoverView_;
    kit::Ref<kit::Image> hoverImage_;
    std::optional<std::string> hoverTitle_;
    kit::Ref<kit::Image> doneImage_;
    std::optional<std::string> doneTitle_;
    kit::Ref<kit::Image> normalImage_;
    std::string normalTitle_;
    kit::Ref<kit::Layer> doneLayer_;
};
