#pragma once

#include <optional>

#include "appkit/IndexSet.h"
#include "foundation/Notification.h"
#include "foundation/Object.h"

namespace kit {

class TableView;
class TableColumn;
class TableRowView;
class View;

inline constexpr const char* kTableViewSelectionDidChangeNotification = "NSTableViewSelectionDidChangeNotification";

// Gives a view-based table its views and rules its selection. A table holds its delegate
// weakly.
class TableViewDelegate {
public:
    virtual ~TableViewDelegate() = default;
    virtual Ref<View> tableViewViewForTableColumn(const Ref<TableView>& table, const Ref<TableColumn>& column,
                                                  long row) {
        return nullptr;
    }
    // The row view of a row; none makes a plain one.
    virtual Ref<TableRowView> tableViewRowViewForRow(const Ref<TableView>& table, long row) { return nullptr; }
    virtual std::optional<double> tableViewHeightOfRow(const Ref<TableView>& table, long row) { return std::nullopt; }
    // Whether the user may select the row.
    virtual bool tableViewShouldSelectRow(const Ref<TableView>& table, long row) { return true; }
    virtual void tableViewSelectionDidChange(const Notification& notification) {}
};

}  // namespace kit
