#include "qt/accessibility/AccessibilityAnnouncer.h"

#include <QApplication>
#include <QWidget>
#include <cstring>
#include <vector>

#include "appkit/AccessibilityAnnouncement.h"
#include "appkit/TableView.h"
#include "appkit/TextField.h"
#include "appkit/TextView.h"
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

}  // namespace

AccessibilityAnnouncer::AccessibilityAnnouncer() {
    frameObserver_ = QtPresenter::shared()->addFrameObserver([this] { frameDone(); });
    announcements_ = NotificationCenter::defaultCenter().addObserver(
        AccessibilityAnnouncement::kRequestedNotification, nullptr,
        [this](const Notification& notice) { announce(notice); });
}

AccessibilityAnnouncer::~AccessibilityAnnouncer() {
    NotificationCenter::defaultCenter().removeObserver(announcements_);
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
    if (!view || !isListened() || !ViewDescription::isShowing(view)) {
        return;
    }
    send(AccessibleViews::forView(view), QAccessible::Alert);
}

void AccessibilityAnnouncer::frameDone() {
    if (!isListened()) {
        // Nobody listens: start again from what shows when someone does.
        primed_ = false;
        seen_.clear();
        windows_.clear();
        tableUpdates_.clear();
        focus_ = {};
        return;
    }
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
        compareView(view, announceNewViews && primed_);
        if (auto table = std::dynamic_pointer_cast<TableView>(view)) {
            compareTable(table);
            continue;
        }
        auto below = AccessibleViews::childrenOf(view);
        pending.insert(pending.end(), below.begin(), below.end());
    }
}

void AccessibilityAnnouncer::compareView(const Ref<View>& view, bool announceNew) {
    const QString name = ViewDescription::name(view);
    const QString value = ViewDescription::value(view);
    const quint64 state = stateBits(ViewDescription::state(view));
    auto it = seen_.find(view.get());
    if (it == seen_.end() || it->second.view.lock() != view) {
        seen_[view.get()] = Seen{view, name, value, state, true};
        if (announceNew) {
            send(AccessibleViews::forView(view), QAccessible::ObjectShow);
        }
        return;
    }
    Seen& seen = it->second;
    seen.stillThere = true;
    auto* interface = AccessibleViews::forView(view);
    if (seen.name != name) {
        send(interface, QAccessible::NameChanged);
    }
    if (seen.value != value) {
        QAccessibleValueChangeEvent event(interface, value);
        deliver(event);
    }
    if (seen.state != state) {
        QAccessibleStateChangeEvent event(interface, stateFromBits(seen.state ^ state));
        deliver(event);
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
    auto* interface = AccessibleViews::forView(table);
    for (std::size_t index = it->second; index < updates.size(); ++index) {
        const auto& update = updates[index];
        QAccessibleTableModelChangeEvent::ModelChangeType type;
        switch (update.kind) {
            case TableView::Update::Kind::InsertRows:
                type = QAccessibleTableModelChangeEvent::RowsInserted;
                break;
            case TableView::Update::Kind::RemoveRows:
                type = QAccessibleTableModelChangeEvent::RowsRemoved;
                break;
            case TableView::Update::Kind::ReloadRows:
                type = QAccessibleTableModelChangeEvent::DataChanged;
                break;
            case TableView::Update::Kind::ReloadData:
            case TableView::Update::Kind::MoveRow:
                type = QAccessibleTableModelChangeEvent::ModelReset;
                break;
            default:
                continue;
        }
        // Rows changed places: the interfaces of rows and cells stand for other rows now.
        AccessibleViews::forgetRows(table.get());
        QAccessibleTableModelChangeEvent event(interface, type);
        if (!update.rows.isEmpty()) {
            event.setFirstRow(int(update.rows.firstIndex()));
            event.setLastRow(int(update.rows.lastIndex()));
        }
        deliver(event);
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
    } else if (responder && ViewDescription::isExposed(responder)) {
        now = {responder.get(), -1};
        interface = AccessibleViews::forView(responder);
    }
    // While a field is edited, its Qt editor holds Qt's focus and Qt tells of it; the editor
    // is named as the field.
    auto* editor = QApplication::focusWidget();
    const bool editing = editor && !editor->isWindow() && (std::dynamic_pointer_cast<TextField>(responder) ||
                                                           std::dynamic_pointer_cast<TextView>(responder));
    if (editing && editor->accessibleName() != ViewDescription::name(responder)) {
        editor->setAccessibleName(ViewDescription::name(responder));
    }
    if (now == focus_) {
        return;
    }
    focus_ = now;
    if (primed_ && interface && !editing) {
        send(interface, QAccessible::Focus);
    }
}

}  // namespace kit::qt
