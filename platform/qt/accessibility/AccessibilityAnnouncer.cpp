#include "qt/accessibility/AccessibilityAnnouncer.h"

#include <QWidget>
#include <cstring>
#include <utility>
#include <vector>

#include "appkit/AccessibilityAnnouncement.h"
#include "appkit/TableRowView.h"
#include "appkit/TableView.h"
#include "appkit/Window.h"
#include "qt/QtPresenter.h"
#include "qt/accessibility/AccessibleViews.h"
#include "qt/accessibility/ViewDescription.h"

namespace kit::qt {
namespace {

QAccessible::UpdateHandler installedUpdateHandler() {
    auto handler = QAccessible::installUpdateHandler(nullptr);
    QAccessible::installUpdateHandler(handler);
    return handler;
}

// The states as bits, to compare them and to name the ones that changed. Focus moves are
// told as focus events, not as state changes.
quint64 stateBits(QAccessible::State state) {
    state.focused = false;
    quint64 bits = 0;
    static_assert(sizeof(state) <= sizeof(bits));
    std::memcpy(&bits, &state, sizeof(state));
    return bits;
}

QAccessible::State stateFromBits(quint64 bits) {
    // The states are a plain set of bit fields, so the bits are all there is to copy.
    QAccessible::State state;
    std::memcpy(static_cast<void*>(&state), &bits, sizeof(state));
    return state;
}

void send(QAccessibleInterface* interface, QAccessible::Event type) {
    if (interface) {
        QAccessibleEvent event(interface, type);
        AccessibilityAnnouncer::deliver(event);
    }
}

quint64 invisibleBit() {
    QAccessible::State state;
    state.invisible = true;
    return stateBits(state);
}

quint64 selectedBit() {
    QAccessible::State state;
    state.selected = true;
    return stateBits(state);
}

// Each changed state as an event of its own, as Qt's bridge passes on only the first state of
// an event: showing and hiding as such, a selection as one, any other state alone.
void sendStateChanges(QAccessibleInterface* interface, quint64 changed, QAccessible::State now) {
    for (unsigned bit = 0; bit < 64; ++bit) {
        const quint64 one = quint64(1) << bit;
        if (!(changed & one)) {
            continue;
        }
        if (one == invisibleBit()) {
            send(interface, now.invisible ? QAccessible::ObjectHide : QAccessible::ObjectShow);
        } else if (one == selectedBit()) {
            send(interface, now.selected ? QAccessible::SelectionAdd : QAccessible::SelectionRemove);
        } else {
            QAccessibleStateChangeEvent event(interface, stateFromBits(one));
            AccessibilityAnnouncer::deliver(event);
        }
    }
}

}  // namespace

AccessibilityAnnouncer::AccessibilityAnnouncer() {
    frameObserver_ = QtPresenter::shared()->addFrameObserver([this] { frameDone(); });
    announcementObserver_ = NotificationCenter::defaultCenter().addObserver(
        AccessibilityAnnouncement::kRequestedNotification, nullptr,
        [this](const Notification& notice) { announce(notice); });
}

AccessibilityAnnouncer::~AccessibilityAnnouncer() {
    NotificationCenter::defaultCenter().removeObserver(announcementObserver_);
    if (auto* presenter = QtPresenter::shared()) {
        presenter->removeFrameObserver(frameObserver_);
    }
}

bool AccessibilityAnnouncer::isListened() { return QAccessible::isActive() || installedUpdateHandler() != nullptr; }

void AccessibilityAnnouncer::deliver(QAccessibleEvent& event) {
    if (QAccessible::isActive()) {
        QAccessible::updateAccessibility(&event);
    } else if (auto handler = installedUpdateHandler()) {
        handler(&event);
    }
}

void AccessibilityAnnouncer::announce(const Notification& notice) {
    auto view = std::dynamic_pointer_cast<View>(notice.object);
    if (!view) {
        return;
    }
    // An alert from now on, read out after the frame that shows what it came to show.
    AccessibleViews::markAnnounced(view);
    if (isListened()) {
        announcements_.push_back(view);
        QtPresenter::shared()->setNeedsFrame();
    }
}

void AccessibilityAnnouncer::readOutAnnouncements() {
    for (const auto& weak : std::exchange(announcements_, {})) {
        auto view = weak.lock();
        auto* interface = view && ViewDescription::isShowing(view) && ViewDescription::isExposed(view)
                              ? AccessibleViews::forView(view)
                              : nullptr;
        if (!interface) {
            continue;
        }
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
        QAccessibleAnnouncementEvent event(interface, ViewDescription::name(view));
        event.setPoliteness(QAccessible::AnnouncementPoliteness::Assertive);
        deliver(event);
#else
        // Screen readers read out an alert as it shows; one that showed in this frame was told.
        if (!shownNow_.contains(view.get())) {
            send(interface, QAccessible::ObjectShow);
        }
#endif
    }
}

void AccessibilityAnnouncer::frameDone() {
    if (!isListened()) {
        // Nobody listens: start again from what shows when someone does.
        primed_ = false;
        seen_.clear();
        windows_.clear();
        tableUpdates_.clear();
        announcements_.clear();
        focus_ = {};
        return;
    }
    shownNow_.clear();
    AccessibleViews::forgetDeadViews();
    for (auto& [key, seen] : seen_) {
        seen.stillThere = false;
    }
    std::map<const Window*, WeakRef<Window>> shown;
    for (const auto& window : Window::windows()) {
        if (!window->isVisible() || window->isPresentedBySystem()) {
            continue;
        }
        const bool known = windows_.contains(window.get()) && windows_[window.get()].lock() == window;
        shown[window.get()] = window;
        compareWindow(window, known);
        if (primed_ && !known) {
            send(AccessibleViews::forWindow(window), QAccessible::ObjectShow);
        }
    }
    // Views that showed and do not any more, while they live.
    for (auto it = seen_.begin(); it != seen_.end();) {
        if (it->second.stillThere) {
            ++it;
            continue;
        }
        auto view = it->second.view.lock();
        if (view && primed_ && view->window() && shown.contains(view->window().get())) {
            send(AccessibleViews::forView(view), QAccessible::ObjectHide);
        }
        it = seen_.erase(it);
    }
    windows_ = std::move(shown);
    compareFocus();
    readOutAnnouncements();
    primed_ = true;
}

void AccessibilityAnnouncer::compareWindow(const Ref<Window>& window, bool announceNewViews) {
    auto content = window->contentView();
    if (!content) {
        return;
    }
    std::vector<Ref<View>> pending =
        ViewDescription::isExposed(content) ? std::vector<Ref<View>>{content} : AccessibleViews::childrenOf(content);
    while (!pending.empty()) {
        auto view = pending.back();
        pending.pop_back();
        if (AccessibleViews::standIn(view)) {
            // The Qt editor over the view stands for it and tells its own changes.
            compareView(view, false, false);
            continue;
        }
        compareView(view, announceNewViews && primed_, true);
        if (auto table = std::dynamic_pointer_cast<TableView>(view)) {
            compareTable(table);
            continue;
        }
        auto below = AccessibleViews::childrenOf(view);
        pending.insert(pending.end(), below.begin(), below.end());
    }
}

void AccessibilityAnnouncer::compareView(const Ref<View>& view, bool announceNew, bool tell) {
    const QString name = ViewDescription::name(view);
    const QString value = ViewDescription::value(view);
    const QAccessible::State now = ViewDescription::state(view);
    const quint64 state = stateBits(now);
    auto it = seen_.find(view.get());
    if (it == seen_.end() || it->second.view.lock() != view) {
        seen_[view.get()] = Seen{view, name, value, state, true};
        if (announceNew && tell) {
            send(AccessibleViews::forView(view), QAccessible::ObjectShow);
            shownNow_.insert(view.get());
        }
        return;
    }
    Seen& seen = it->second;
    seen.stillThere = true;
    auto* interface = tell ? AccessibleViews::forView(view) : nullptr;
    if (interface && seen.name != name) {
        send(interface, QAccessible::NameChanged);
    }
    // A text is told as a text whose whole changed; a value as a value (Qt's bridge passes on
    // value changes only of objects with a value, and pop-ups').
    if (interface && seen.value != value) {
        if (interface->textInterface()) {
            QAccessibleTextUpdateEvent event(interface, 0, seen.value, value);
            deliver(event);
        }
        if (!interface->textInterface() || interface->valueInterface()) {
            QAccessibleValueChangeEvent event(interface, value);
            deliver(event);
        }
    }
    if (interface && seen.state != state) {
        sendStateChanges(interface, seen.state ^ state, now);
        if (((seen.state ^ state) & invisibleBit()) && !now.invisible) {
            shownNow_.insert(view.get());
        }
    }
    seen.name = name;
    seen.value = value;
    seen.state = state;
}

void AccessibilityAnnouncer::compareTable(const Ref<TableView>& table) {
    const auto& updates = table->updates();
    auto [it, added] = tableUpdates_.try_emplace(table.get(), updates.size());
    // A table met for the first time, or one whose record of updates was cleared, starts here.
    if (added || it->second > updates.size()) {
        it->second = updates.size();
        return;
    }
    // Qt's bridge passes on no table model changes: rows are told as row objects that went
    // (each one a screen reader may know, as rows changed places) and that came; of a whole
    // new set of rows, those on the screen. (Its message for objects listed again is malformed
    // in Qt 6.4, and would list every row of a long list.)
    for (std::size_t index = it->second; index < updates.size(); ++index) {
        const auto& update = updates[index];
        switch (update.kind) {
            case TableView::Update::Kind::InsertRows:
                AccessibleViews::forgetRows(table.get());
                for (const auto row : update.rows) {
                    send(AccessibleViews::forRow(table, long(row)), QAccessible::ObjectCreated);
                }
                break;
            case TableView::Update::Kind::RemoveRows:
                AccessibleViews::forgetRows(table.get());
                break;
            case TableView::Update::Kind::ReloadData:
            case TableView::Update::Kind::MoveRow:
                AccessibleViews::forgetRows(table.get());
                table->enumerateAvailableRowViews([&](const Ref<TableRowView>&, long row) {
                    send(AccessibleViews::forRow(table, row), QAccessible::ObjectCreated);
                });
                break;
            case TableView::Update::Kind::ReloadRows:
                for (const auto row : update.rows) {
                    send(AccessibleViews::forRow(table, long(row)), QAccessible::NameChanged);
                }
                break;
            default:
                break;
        }
    }
    it->second = updates.size();
}

void AccessibilityAnnouncer::compareFocus() {
    Ref<Window> key;
    for (const auto& window : Window::windows()) {
        if (window->isVisible() && window->isKeyWindow()) {
            key = window;
        }
    }
    auto responder = key ? std::dynamic_pointer_cast<View>(key->firstResponder()) : nullptr;
    auto table = std::dynamic_pointer_cast<TableView>(responder);
    Focus now;
    QAccessibleInterface* interface = nullptr;
    if (table && table->selectedRow() >= 0) {
        now = {table.get(), table->selectedRow()};
        interface = AccessibleViews::forRow(table, table->selectedRow());
    } else if (auto* editor = AccessibleViews::standIn(responder)) {
        // The editor over the view has the focus in its place; Qt tells of it once the editor
        // holds Qt's focus.
        now = {editor, -1};
        interface = editor->hasFocus() ? nullptr : QAccessible::queryAccessibleInterface(editor);
    } else if (responder && ViewDescription::isExposed(responder)) {
        now = {responder.get(), -1};
        interface = AccessibleViews::forView(responder);
    }
    if (now == focus_) {
        return;
    }
    focus_ = now;
    if (primed_ && interface) {
        send(interface, QAccessible::Focus);
    }
}

}  // namespace kit::qt
