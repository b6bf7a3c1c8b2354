#pragma once

#include <functional>
#include <vector>

#include "appkit/Image.h"
#include "appkit/StatusItem.h"
#include "appkit/View.h"
#include "foundation/URL.h"

// The view of the client's status item: its icon over the menu bar's background (inverted
// while highlighted and on a dark menu bar), a click handed to the click block and files
// dropped on it handed to the upload block. Main thread only.
class VNTStatusItemView : public kit::View {
public:
    static constexpr const char* kImageName = "status";
    static constexpr const char* kInvertedImageName = "statusInverted";
    // The user default that names the menu bar's style, and its dark value.
    static constexpr const char* kInterfaceStyleKey = "AppleInterfaceStyle";
    static constexpr const char* kDarkInterfaceStyle = "Dark";

    using Click = std::function<void()>;
    using UploadFiles = std::function<void(const std::vector<kit::URL>& urls)>;

    using kit::View::View;
    // The two images, and drops of file names accepted.
    void postInit() override;

    kit::Ref<kit::Image> image() const { return image_; }
    // Stores and redraws only on a change.
    void setImage(const kit::Ref<kit::Image>& image);
    kit::Ref<kit::Image> alternateImage() const { return alternateImage_; }
    // Stores on a change; redraws only while highlighted, when it is the image shown.
    void setAlternateImage(const kit::Ref<kit::Image>& image);
    kit::Ref<kit::StatusItem> statusItem() const { return statusItem_.lock(); }
    void setStatusItem(const kit::Ref<kit::StatusItem>& item) { statusItem_ = item; }
    bool isHighlighted() const { return highlighted_; }
    // Stores and redraws only on a change.
    void setHighlighted(bool highlighted);
    const Click& click() const { return click_; }
    void setClick(Click click) { click_ = std::move(click); }
    const UploadFiles& uploadFiles() const { return uploadFiles_; }
    void setUploadFiles(UploadFiles uploadFiles) { uploadFiles_ = std::move(uploadFiles); }

    // The view's frame on the screen; the zero rectangle outside a window.
    kit::Rect globalRect() const;

    // The menu bar's background, then the icon centred: the inverted one on a dark menu
    // bar or while highlighted.
    void drawRect(const kit::Rect& dirtyRect) override;
    // Runs the click block.
    void mouseDown(const kit::Ref<kit::Event>& event) override;
    kit::DragOperation draggingEntered(const kit::Ref<kit::DraggingInfo>& info) override;
    // Hands the dropped files to the upload block; a drop without file names does nothing.
    // The drop is taken in every case.
    bool performDragOperation(const kit::Ref<kit::DraggingInfo>& info) override;

private:
    kit::Ref<kit::Image> image_;
    kit::Ref<kit::Image> alternateImage_;
    kit::WeakRef<kit::StatusItem> statusItem_;
    bool highlighted_ = false;
    Click click_;
    UploadFiles uploadFiles_;
};
