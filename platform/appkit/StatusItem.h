#pragma once

#include <vector>

#include "appkit/Rect.h"
#include "foundation/Object.h"

namespace kit {

class StatusBar;
class View;
class Menu;
class Window;

// An item of the system status bar, usually with a view of its own, which it holds in a
// borderless window at its place in the bar (so that the view can tell where on the screen
// it is). It records each request to draw the bar's background behind it.
class StatusItem : public Object {
public:
    explicit StatusItem(double length) : length_(length) {}

    double length() const { return length_; }
    void setLength(double length) { length_ = length; }
    Ref<View> view() const { return view_; }
    // Makes the view the content of the item's window, made on the first view.
    void setView(const Ref<View>& view);
    // The window of the item's place in the bar; none before a view is set.
    Ref<Window> window() const { return window_; }
    Ref<Menu> menu() const { return menu_; }
    void setMenu(const Ref<Menu>& menu) { menu_ = menu; }
    Ref<StatusBar> statusBar() const { return statusBar_.lock(); }

    struct BackgroundDrawing {
        Rect rect;
        bool highlighted;
    };
    void drawStatusBarBackgroundInRect(const Rect& rect, bool highlighted) {
        backgroundDrawings_.push_back({rect, highlighted});
    }
    const std::vector<BackgroundDrawing>& backgroundDrawings() const { return backgroundDrawings_; }

private:
    friend class StatusBar;
    double length_;
    Ref<View> view_;
    Ref<Window> window_;
    Ref<Menu> menu_;
    WeakRef<StatusBar> statusBar_;
    std::vector<BackgroundDrawing> backgroundDrawings_;
};

}  // namespace kit
