/*
 * Wraps a table's row changes, scrolling and look-ups so that a null table is ignored or answers
 * -1 or none. The mouse look-ups build on each other: the event gives a row, and the row gives its
 * view in column 0.
 */
#include "Utilities/ui/NSTableView+VantoraUtils.h"

#include "appkit/AnimationContext.h"

namespace VantoraUtils {

void reloadRowsAtIndexes(const kit::Ref<kit::TableView>& table, const kit::IndexSet& rows,
                         kit::TableViewAnimationOptions animation) {
    if (!table) {
        return;
    }
    table->beginUpdates();
    // Both calls take the same index set, so the rows come back at the places they left and the
    // row count ends as it began.
    table->removeRowsAtIndexes(rows, animation);
    table->insertRowsAtIndexes(rows, animation);
    table->endUpdates();
}

void insertRowAtIndex(const kit::Ref<kit::TableView>& table, long index, kit::TableViewAnimationOptions animation) {
    // A negative index would turn into a huge unsigned one in the cast below, so it is dropped
    // here.
    if (table && index >= 0) {
        table->insertRowsAtIndexes(kit::IndexSet(std::size_t(index)), animation);
    }
}

void removeRowAtIndex(const kit::Ref<kit::TableView>& table, long index, kit::TableViewAnimationOptions animation) {
    if (table && index >= 0) {
        table->removeRowsAtIndexes(kit::IndexSet(std::size_t(index)), animation);
    }
}

long rowForCell(const kit::Ref<kit::TableView>& table, const kit::Ref<kit::View>& view) {
    return table ? table->rowForView(view) : -1;
}

void scrollToRowAtIndex(const kit::Ref<kit::TableView>& table, long index, bool animated) {
    if (!table) {
        return;
    }
    if (!animated) {
        table->scrollRowToVisible(index);
        return;
    }
    // The lambda captures by reference, so it has to run before runAnimationGroup returns.
    kit::AnimationContext::runAnimationGroup([&](kit::AnimationContext& context) {
        context.setAllowsImplicitAnimation(true);
        table->scrollRowToVisible(index);
    });
}

kit::Ref<kit::View> viewAtIndex(const kit::Ref<kit::TableView>& table, long index, bool makeIfNecessary) {
    return table ? table->viewAtColumn(0, index, makeIfNecessary) : nullptr;
}

long rowForMouseEvent(const kit::Ref<kit::TableView>& table, const kit::Ref<kit::Event>& event) {
    if (!table || !event) {
        return -1;
    }
    // The null source view stands for window coordinates, which is what the event's location is
    // given in.
    return table->rowAtPoint(table->convertPointFromView(event->locationInWindow(), nullptr));
}

kit::Ref<kit::View> cellForMouseEvent(const kit::Ref<kit::TableView>& table, const kit::Ref<kit::Event>& event) {
    long row = rowForMouseEvent(table, event);
    return row < 0 ? nullptr : viewAtIndex(table, row, false);
}

}  // namespace VantoraUtils
