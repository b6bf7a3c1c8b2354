#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "appkit/Control.h"
#include "appkit/DraggingSession.h"
#include "appkit/IndexSet.h"
#include "appkit/Pasteboard.h"
#include "appkit/TableColumn.h"
#include "appkit/TableRowView.h"
#include "appkit/TableViewDataSource.h"
#include "appkit/TableViewDelegate.h"

namespace kit {

// Row animations, with the platform's bits.
using TableViewAnimationOptions = unsigned long;
inline constexpr TableViewAnimationOptions kTableViewAnimationEffectNone = 0;
inline constexpr TableViewAnimationOptions kTableViewAnimationEffectFade = 0x1;
inline constexpr TableViewAnimationOptions kTableViewAnimationEffectGap = 0x2;
inline constexpr TableViewAnimationOptions kTableViewAnimationSlideUp = 0x10;
inline constexpr TableViewAnimationOptions kTableViewAnimationSlideDown = 0x20;
inline constexpr TableViewAnimationOptions kTableViewAnimationSlideLeft = 0x30;
inline constexpr TableViewAnimationOptions kTableViewAnimationSlideRight = 0x40;

// A view-based table. Every row has its row view with the cell views the delegate makes,
// stacked from the top; nothing is scrolled out of existence. While a presenter shows the
// interface on a screen, only the rows that show have views (tile makes them as they
// scroll in and gives the views of rows that scrolled out back for reuse), so that long
// lists stay fast. Row changes (reloads,
// inserts, removals, moves and the update blocks around them) are applied at once and
// recorded in order, so that a test can read which rows changed with which animation; a
// block that leaves the table with another row count than its data source is recorded as
// inconsistent. The selection follows inserted and removed rows. Tests play the user with
// userClickRow, key events and userDragRows; a mouse drag that starts on a row begins a
// dragging session of the dragged rows. Main thread only.
class TableView : public Control, public DraggingSource {
public:
    using Control::Control;

    Ref<TableViewDataSource> dataSource() const { return dataSource_.lock(); }
    void setDataSource(const Ref<TableViewDataSource>& dataSource) { dataSource_ = dataSource; }
    Ref<TableViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const Ref<TableViewDelegate>& delegate) { delegate_ = delegate; }

    // Columns.
    void addTableColumn(const Ref<TableColumn>& column);
    void removeTableColumn(const Ref<TableColumn>& column);
    const std::vector<Ref<TableColumn>>& tableColumns() const { return columns_; }
    Ref<TableColumn> tableColumnWithIdentifier(const std::string& identifier) const;
    long columnWithIdentifier(const std::string& identifier) const;
    long numberOfColumns() const { return long(columns_.size()); }
    double rowHeight() const { return rowHeight_; }
    void setRowHeight(double height);

    // Rows.
    long numberOfRows() const { return long(rows_.size()); }
    void reloadData();
    void reloadDataForRowIndexes(const IndexSet& rows, const IndexSet& columns);
    void beginUpdates();
    void endUpdates();
    void insertRowsAtIndexes(const IndexSet& rows, TableViewAnimationOptions animation);
    void removeRowsAtIndexes(const IndexSet& rows, TableViewAnimationOptions animation);
    void moveRowAtIndex(long from, long to);

    struct Update {
        enum class Kind { ReloadData, ReloadRows, InsertRows, RemoveRows, MoveRow, BeginUpdates, EndUpdates, Inconsistent };
        Kind kind;
        IndexSet rows;
        TableViewAnimationOptions animation = kTableViewAnimationEffectNone;
        long from = -1;
        long to = -1;
    };
    const std::vector<Update>& updates() const { return updates_; }
    void clearUpdates() { updates_.clear(); }

    // Views.
    Ref<View> viewAtColumn(long column, long row, bool makeIfNecessary);
    Ref<TableRowView> rowViewAtRow(long row, bool makeIfNecessary);
    // The row (or column) whose view is the view or holds it; -1 for none.
    long rowForView(const Ref<View>& view) const;
    long columnForView(const Ref<View>& view) const;
    // A cell view for the identifier: one the table had before (after prepareForReuse), or
    // a new one from the factory registered for it; none without a factory.
    Ref<View> makeViewWithIdentifier(const std::string& identifier, const Ref<Object>& owner);
    using ViewFactory = std::function<Ref<View>(const Ref<Object>& owner)>;
    void registerViewFactory(const std::string& identifier, ViewFactory factory);
    void enumerateAvailableRowViews(const std::function<void(const Ref<TableRowView>& rowView, long row)>& f);

    // Geometry, in the table's flipped coordinates.
    Rect rectOfRow(long row) const;
    Rect rectOfColumn(long column) const;
    long rowAtPoint(Point point) const;
    long columnAtPoint(Point point) const;
    bool isFlipped() const override { return true; }
    void resizeWithOldSuperviewSize(Size oldSize) override;
    // Scrolls the enclosing clip view, if any, so that the row shows.
    void scrollRowToVisible(long row);
    // With a screen: makes the views of the rows that show and reuses those of rows that
    // no longer do; headless every row keeps its views and this does nothing.
    void tile();
    long lastScrolledRow() const { return lastScrolledRow_; }

    // Selection. Changing it in code posts the did-change notice; the delegate is asked
    // about rows only when the user selects them.
    const IndexSet& selectedRowIndexes() const { return selection_; }
    long selectedRow() const;
    long numberOfSelectedRows() const { return long(selection_.count()); }
    bool isRowSelected(long row) const { return row >= 0 && selection_.contains(std::size_t(row)); }
    void selectRowIndexes(const IndexSet& rows, bool extend);
    void deselectRow(long row);
    void deselectAll(const Ref<Object>& sender = nullptr);
    bool allowsMultipleSelection() const { return allowsMultipleSelection_; }
    void setAllowsMultipleSelection(bool value) { allowsMultipleSelection_ = value; }
    bool allowsEmptySelection() const { return allowsEmptySelection_; }
    void setAllowsEmptySelection(bool value) { allowsEmptySelection_ = value; }
    // Whether the selection shows as active: the table is first responder of the key window.
    bool isEmphasized() const;

    // Clicks and keys.
    long clickedRow() const { return clickedRow_; }
    long clickedColumn() const { return clickedColumn_; }
    const std::string& doubleAction() const { return doubleAction_; }
    void setDoubleAction(std::string action) { doubleAction_ = std::move(action); }
    void mouseDown(const Ref<Event>& event) override;
    void mouseDragged(const Ref<Event>& event) override;
    void mouseUp(const Ref<Event>& event) override;
    void keyDown(const Ref<Event>& event) override;
    Ref<Menu> menuForEvent(const Ref<Event>& event) override;
    bool acceptsFirstResponder() const override { return true; }
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;
    // The user clicks a row (-1 for the empty area below the rows).
    void userClickRow(long row, long clickCount = 1, std::uint64_t modifierFlags = 0);

    // Drags. A drop asks the data source where it goes; it may move it with setDropRow.
    void setDropRow(long row, TableViewDropOperation operation);
    DragOperation draggingEntered(const Ref<DraggingInfo>& info) override;
    bool performDragOperation(const Ref<DraggingInfo>& info) override;
    // The user drags rows out: the drag pasteboard with the data source's writers.
    Ref<Pasteboard> userDragRows(const IndexSet& rows);
    // The operations a drag of rows offers to a destination in this application (local) or
    // in another; by default every operation locally and none to others.
    void setDraggingSourceOperationMask(DragOperation mask, bool local) {
        (local ? localDragMask_ : externalDragMask_) = mask;
    }
    DragOperation draggingSourceOperationMaskForLocal(bool local) const {
        return local ? localDragMask_ : externalDragMask_;
    }
    // A drag of rows offers the masks above and tells the data source how it ended.
    DragOperation draggingSessionSourceOperationMask(const Ref<DraggingSession>& session, bool local) override;
    void draggingSessionEnded(const Ref<DraggingSession>& session, Point screenPoint, DragOperation operation) override;

private:
    struct Row {
        Ref<TableRowView> view;
        std::vector<Ref<View>> cells;  // one per column; none where the delegate gave none
    };
    Ref<TableView> self();
    void realizeRow(long index);
    void releaseRow(long index);
    // Headless every row has views; with a screen only the rows that show.
    bool realizesEveryRow() const;
    void makeCells(long index);
    void dropCells(Row& row);
    void layoutRows();
    void setSelection(IndexSet selection, bool notify);
    void applySelectionToRows();
    void checkConsistency();
    double heightOfRow(long row) const;

    std::weak_ptr<TableViewDataSource> dataSource_;
    std::weak_ptr<TableViewDelegate> delegate_;
    std::vector<Ref<TableColumn>> columns_;
    double rowHeight_ = 24;
    std::vector<Row> rows_;
    std::vector<Update> updates_;
    int updateDepth_ = 0;
    std::map<std::string, ViewFactory> factories_;
    std::map<std::string, std::vector<Ref<View>>> reusable_;
    std::vector<Ref<TableRowView>> reusableRowViews_;
    IndexSet selection_;
    long selectionAnchor_ = -1;
    bool allowsMultipleSelection_ = false;
    bool allowsEmptySelection_ = true;
    long clickedRow_ = -1;
    long clickedColumn_ = -1;
    std::string doubleAction_;
    long lastScrolledRow_ = -1;
    long dropRow_ = -1;
    TableViewDropOperation dropOperation_ = TableViewDropOperation::On;
    DragOperation localDragMask_ = kDragOperationEvery;
    DragOperation externalDragMask_ = kDragOperationNone;
    // The row a mouse press went down on and where, until the drag starts or the mouse goes up.
    long pressedRow_ = -1;
    Point pressLocation_;
    bool clickOnMouseUp_ = false;
};

}  // namespace kit
