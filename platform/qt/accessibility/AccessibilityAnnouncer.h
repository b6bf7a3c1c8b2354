#pragma once

#include <QAccessible>
#include <map>
#include <set>
#include <vector>

#include "foundation/NotificationCenter.h"
#include "foundation/Object.h"

namespace kit {
class View;
class Window;
class TableView;
}  // namespace kit

namespace kit::qt {

// Tells the screen reader what changed on the screen, after every frame: the keyboard focus
// moving (to a view, or to a table's selected row), a view's name, value or state changing,
// views showing and hiding, rows added to or removed from a table, and a window opening;
// and reads out what the model asks to be announced (an error shown under a form). It
// works only while someone listens. The events are the ones Qt's Linux bridge passes on to
// the accessibility bus.
class AccessibilityAnnouncer {
public:
    AccessibilityAnnouncer();
    ~AccessibilityAnnouncer();
    AccessibilityAnnouncer(const AccessibilityAnnouncer&) = delete;
    AccessibilityAnnouncer& operator=(const AccessibilityAnnouncer&) = delete;

    // Whether anyone listens: a screen reader through Qt's platform bridge, or an update
    // handler installed in the process (a test, an in-process tool).
    static bool isListened();
    // Qt hands events to an installed update handler only while a platform bridge is active;
    // on a platform without one (offscreen) the handler gets them here directly.
    static void deliver(QAccessibleEvent& event);

private:
    struct Seen {
        WeakRef<View> view;
        QString name;
        QString value;
        quint64 state = 0;
        bool stillThere = false;
    };
    struct Focus {
        const void* object = nullptr;
        long row = -1;
        bool operator==(const Focus&) const = default;
    };

    void frameDone();
    void announce(const Notification& notice);
    void readOutAnnouncements();
    void compareWindow(const Ref<Window>& window, bool announceNewViews);
    // Tells what changed of the view since the last frame, unless an editor stands for it.
    void compareView(const Ref<View>& view, bool announceNew, bool tell);
    void compareTable(const Ref<TableView>& table);
    void compareFocus();

    int frameObserver_ = 0;
    NotificationCenter::Token announcementObserver_ = 0;
    bool primed_ = false;
    std::map<const View*, Seen> seen_;
    std::map<const Window*, WeakRef<Window>> windows_;
    std::map<const TableView*, std::size_t> tableUpdates_;
    std::vector<WeakRef<View>> announcements_;
    // The views told as showing in this frame.
    std::set<const View*> shownNow_;
    Focus focus_;
};

}  // namespace kit::qt
