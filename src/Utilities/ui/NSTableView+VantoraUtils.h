#pragma once

#include "appkit/Event.h"
#include "appkit/TableView.h"

// Row changes, scrolling and look-ups on any table, as the list code uses them. Main thread
// only.
namespace VantoraUtils {

// Removes the rows and inserts them again, in one update block, both with the animation.
void reloadRowsAtIndexes(const kit::Ref<kit::TableView>& table, const kit::IndexSet& rows,
                         kit::TableViewAnimationOptions animation);
void insertRowAtIndex(const kit::Ref<kit::TableView>& table, long index, kit::TableViewAnimationOptions animation);
void removeRowAtIndex(const kit::Ref<kit::TableView>& table, long index, kit::TableViewAnimationOptions animation);
// The row that holds the view; -1 when it is in none.
long rowForCell(const kit::Ref<kit::TableView>& table, const kit::Ref<kit::View>& view);
// Scrolls the row into sight; animated inside an animation grouping that allows implicit
// animation.
void scrollToRowAtIndex(const kit::Ref<kit::TableView>& table, long index, bool animated);
// The first-column view of the row.
kit::Ref<kit::View> viewAtIndex(const kit::Ref<kit::TableView>& table, long index, bool makeIfNecessary);
// The row under the event's location; -1 when none.
long rowForMouseEvent(const kit::Ref<kit::TableView>& table, const kit::Ref<kit::Event>& event);
// The existing first-column view of the row under the event; none.
kit::Ref<kit::View> cellForMouseEvent(const kit::Ref<kit::TableView>& table, const kit::Ref<kit::Event>& event);

}  // namespace VantoraUtils
