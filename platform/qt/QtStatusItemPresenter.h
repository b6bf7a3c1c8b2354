#pragma once

#include <QImage>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QSystemTrayIcon>
#include <QWidget>
#include <map>
#include <memory>
#include <optional>
#include <tuple>
#include <vector>

#include "appkit/StatusItem.h"
#include "qt/PaletteCanvas.h"

namespace kit::qt {

// Shows each item of the model's status bar as a tray icon (a StatusNotifierItem through
// QSystemTrayIcon) while the presenter runs. The icon is the item's view as the model
// draws it, so whatever the view shows (its image, a dot on it) shows in the tray, and it
// follows each redraw; an item the model takes out of the bar leaves the tray. A click on
// the icon places the item's window where the tray shows the icon (at the pointer when the
// tray tells no place) and clicks the item's view there with the keyboard's modifiers, so
// the model's own click handling runs. The desktop's light or dark theme is published as the
// system's interface style ("AppleInterfaceStyle" among the registered defaults), so views
// that draw for a dark menu bar do so on a dark desktop. Where the desktop has no tray, that
// is logged once and the items stay in the model alone. Main thread only.
class QtStatusItemPresenter : public QObject {
public:
    // Shows the bar's items from construction to destruction; made while the presenter runs.
    QtStatusItemPresenter();
    ~QtStatusItemPresenter() override;
    // The running presenter's piece; none while the presenter does not run.
    static QtStatusItemPresenter* shared();

    // Matches the tray icons to the bar's items and their icons to what the views draw;
    // runs on its own after each frame and when the desktop's palette changes.
    void sync();
    // The tray icon of an item in the bar; none for another item.
    QSystemTrayIcon* trayIcon(const Ref<StatusItem>& item) const;
    // What the tray's click on the item's icon does. `iconGeometry` is where the tray shows
    // the icon (on the screen, Qt's coordinates), empty when it does not tell; `pointer` is
    // where the pointer is.
    void click(const Ref<StatusItem>& item, const QRect& iconGeometry, QPoint pointer,
               Qt::KeyboardModifiers modifiers);

private:
    // What an item's picture is made of: how often its views were drawn, its size and the
    // screen's pixel ratio; a picture is drawn again only when this changed.
    using Drawing = std::tuple<long, double, double, double>;

    struct Shown {
        WeakRef<StatusItem> item;
        std::unique_ptr<QSystemTrayIcon> icon;
        QImage picture;
        Drawing drawn{-1, 0, 0, 0};
    };
    // The item's content view, laid out and displayed as it stands now; none without one.
    static Ref<View> laidOutContent(const Ref<StatusItem>& item);
    // Lays the item's view out and displays what needs it; answers what its picture is made of.
    Drawing drawingOf(const Ref<StatusItem>& item);
    // The item's view drawn as the model draws it, at the screen's pixel ratio.
    QImage draw(const Ref<StatusItem>& item);
    // Publishes the desktop theme's style when it changed and redraws the items' views.
    void followDesktopTheme(const std::vector<Ref<StatusItem>>& items);

    int frameObserver_ = 0;
    // Stands for a window of the item's size when its view is painted: gives the painter
    // the palette and the area, and tells when the palette changed; never shown.
    PaletteCanvas canvas_{[this] { sync(); }};
    std::map<const StatusItem*, Shown> shown_;
    std::optional<bool> dark_;
};

}  // namespace kit::qt
