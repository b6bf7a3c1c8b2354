#include "Utilities/ui/VNTTableView.h"

#include "appkit/Button.h"
#include "appkit/Event.h"
#include "appkit/Window.h"
#include "Utilities/ui/NSView+VantoraUtils.h"
#include "Utilities/ui/VNTTableViewMenuDelegate.h"

namespace {

// Any flag from Caps Lock up (Shift, Control, Option, Command, numeric pad, help, function)
// makes the key a shortcut of something else.
bool withoutModifiers(const kit::Ref<kit::Event>& event) {
    return (event->modifierFlags() & kit::kEventModifierFlagDeviceIndependentFlagsMask) == 0;
}

}  // namespace

kit::Ref<kit::Menu> VNTTableView::menuForEvent(const kit::Ref<kit::Event>& event) {
    // The table's own handling records the clicked row, which the delegate reads.
    kit::TableView::menuForEvent(event);
    auto menuDelegate = std::dynamic_pointer_cast<VNTTableViewMenuDelegate>(delegate());
    return menuDelegate ? menuDelegate->menuForEvent(event) : nullptr;
}

void VNTTableView::keyDown(const kit::Ref<kit::Event>& event) {
    if (withoutModifiers(event)) {
        // Backspace, or the Delete key that PC keyboards have beside it and that Linux
        // lists use to delete what is selected.
        const bool deleteKey =
            event->keyCode() == kit::kKeyCodeDelete || event->keyCode() == kit::kKeyCodeForwardDelete;
        if (deleteKey && selectedRow() >= 0 && deleteKeyPressed_) {
            auto callback = deleteKeyPressed_;
            callback(event);
            return;
        }
        if (event->keyCode() == kit::kKeyCodeSpace && _clickCheckBoxForSelectedRows()) {
            return;
        }
        if (event->keyCode() == kit::kKeyCodeReturn && selectedRow() >= 0 && doubleClick_ && window()) {
            // The callback finds the row under the event's location: a double click at the
            // centre of the selected row.
            const kit::Rect row = convertRectToView(rectOfRow(selectedRow()), nullptr);
            kit::Event::MouseFields fields;
            fields.location = {row.midX(), row.midY()};
            fields.clickCount = 2;
            auto callback = doubleClick_;
            callback(kit::Event::mouseEvent(kit::EventType::LeftMouseDown, window(), fields));
            return;
        }
    }
    kit::TableView::keyDown(event);
}

void VNTTableView::mouseDown(const kit::Ref<kit::Event>& event) {
    if (event->clickCount() != 2) {
        kit::TableView::mouseDown(event);
        return;
    }
    if (doubleClick_) {
        auto callback = doubleClick_;
        callback(event);
    }
}

bool VNTTableView::_clickCheckBoxForSelectedRows() {
    auto self = sharedAs<VNTTableView>();
    bool clicked = false;
    // A copy: a check box's action may change the selection.
    const kit::IndexSet selection = selectedRowIndexes();
    for (auto row : selection) {
        auto cell = viewAtColumn(0, long(row), true);
        VantoraUtils::enumerateDescendantsWithClass<kit::Button>(
            cell, [&](const kit::Ref<kit::Button>& button, bool&) {
                if (button->bezelStyle() == kit::kBezelStyleRegularSquare) {
                    button->performClick(self);
                    clicked = true;
                }
            });
    }
    return clicked;
}
