/*
 * Shows rows of cell views and handles their selection, clicks and drags. rows_ has one entry per
 * row, whether or not its views exist; tile makes views near the visible part and releases the
 * others, while without a window server rows get their views at once. Inserting, removing and
 * moving change rows_ first, then lay out and tile, record an update and hand the renumbered
 * selection to setSelection, which updates the row views and may notify. Cell views with an
 * identifier and plain row views are kept for reuse.
 */
#include "appkit/TableView.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <typeinfo>

#include "appkit/ClipView.h"
#include "appkit/Event.h"
#include "appkit/TableCellView.h"
#include "appkit/Window.h"
#include "appkit/WindowServer.h"
#include "foundation/NotificationCenter.h"

namespace kit {
namespace {

// How far the mouse moves with the button down before a press on a row becomes a drag.
constexpr double kDragStartDistance = 4;

// The height of each row, as the delegate tells it or the table's own; the delegate and the
// table are looked up once for a pass over many rows.
std::function<double(long)> rowHeights(const TableView& view) {
    // The delegate takes a non-const table, but const methods ask for heights too, hence the cast.
    // The returned function holds the table, so it is meant for one pass; stored in the table, it
    // would keep the table alive.
    auto table = std::const_pointer_cast<TableView>(std::static_pointer_cast<const TableView>(view.shared_from_this()));
    return [d = view.delegate(), table = std::move(table), fallback = view.rowHeight()](long row) {
        // An empty answer falls back to the table's row height, while a height of 0 is taken as
        // given.
        auto height = d ? d->tableViewHeightOfRow(table, row) : std::nullopt;
        return height ? *height : fallback;
    };
}

}  // namespace

Ref<TableView> TableView::self() { return std::static_pointer_cast<TableView>(shared_from_this()); }

// ---- columns ----

void TableView::addTableColumn(const Ref<TableColumn>& column) {
    if (!column) {
        return;
    }
    column->tableView_ = self();
    columns_.push_back(column);
}

void TableView::removeTableColumn(const Ref<TableColumn>& column) {
    auto it = std::find(columns_.begin(), columns_.end(), column);
    if (it == columns_.end()) {
        return;
    }
    // The cells of a row run parallel to columns_, so the column's entry has to go from each row,
    // or later cells would sit under the wrong columns. Rows without views have no cells and are
    // passed over.
    std::size_t index = std::size_t(it - columns_.begin());
    for (auto& row : rows_) {
        if (index < row.cells.size()) {
            if (row.cells[index]) {
                row.cells[index]->removeFromSuperview();
            }
            row.cells.erase(row.cells.begin() + std::ptrdiff_t(index));
        }
    }
    column->tableView_.reset();
    columns_.erase(it);
}

Ref<TableColumn> TableView::tableColumnWithIdentifier(const std::string& identifier) const {
    long index = columnWithIdentifier(identifier);
    return index < 0 ? nullptr : columns_[std::size_t(index)];
}

long TableView::columnWithIdentifier(const std::string& identifier) const {
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        if (columns_[i]->identifier() == identifier) {
            return long(i);
        }
    }
    return -1;
}

void TableView::setRowHeight(double height) {
    rowHeight_ = height;
    layoutRows();
}

// ---- geometry ----

double TableView::heightOfRow(long row) const { return rowHeights(*this)(row); }

Rect TableView::rectOfRow(long row) const {
    if (row < 0 || row >= numberOfRows()) {
        return {};
    }
    double y = 0;
    for (long i = 0; i < row; ++i) {
        // Rows with a view count with their laid-out height, the others with the height they would
        // get. With rows of 20, row 2 starts at 40.
        y += rows_[std::size_t(i)].view ? rows_[std::size_t(i)].view->frame().height() : heightOfRow(i);
    }
    return {0, y, bounds().width(), heightOfRow(row)};
}

Rect TableView::rectOfColumn(long column) const {
    if (column < 0 || column >= numberOfColumns()) {
        return {};
    }
    double x = 0;
    for (long i = 0; i < column; ++i) {
        x += columns_[std::size_t(i)]->width();
    }
    // The last column reaches the table's right edge.
    double width = column == numberOfColumns() - 1 ? std::max(columns_.back()->width(), bounds().width() - x)
                                                   : columns_[std::size_t(column)]->width();
    // With widths 100 and 50 in a table 200 wide, column 1 gets x 100 and width 100 instead of 50.
    return {x, 0, width, bounds().height()};
}

long TableView::rowAtPoint(Point point) const {
    if (point.x < bounds().minX() || point.x >= bounds().maxX()) {
        return -1;
    }
    double y = 0;
    for (long i = 0; i < numberOfRows(); ++i) {
        double h = rows_[std::size_t(i)].view ? rows_[std::size_t(i)].view->frame().height() : rowHeight_;
        // A row owns its top edge but not its bottom edge, so with rows of 20 a y of 20 is row 1.
        // Points below the last row give -1, which clicks and drops treat as empty space.
        if (point.y >= y && point.y < y + h) {
            return i;
        }
        y += h;
    }
    return -1;
}

long TableView::columnAtPoint(Point point) const {
    for (long i = 0; i < numberOfColumns(); ++i) {
        Rect r = rectOfColumn(i);
        if (point.x >= r.minX() && point.x < r.maxX()) {
            return i;
        }
    }
    return -1;
}

void TableView::layoutRows() {
    // Rows without views still add their height, so the rows after them stay in place and the
    // table's height covers all rows. Cell frames are relative to the row view, hence their y of
    // 0.
    double y = 0;
    const auto heights = rowHeights(*this);
    for (long i = 0; i < numberOfRows(); ++i) {
        auto& row = rows_[std::size_t(i)];
        double h = heights(i);
        if (row.view) {
            row.view->setFrame({0, y, bounds().width(), h});
            for (std::size_t c = 0; c < row.cells.size(); ++c) {
                if (row.cells[c]) {
                    Rect column = rectOfColumn(long(c));
                    row.cells[c]->setFrame({column.minX(), 0, column.width(), h});
                }
            }
        }
        y += h;
    }
    // In a scroll view the table fills at least what shows, so that the room below its last
    // row still takes clicks and drops (an empty list takes dropped files).
    if (auto clip = std::dynamic_pointer_cast<ClipView>(superview())) {
        // In a clip 300 high, five rows of 20 give a table height of 300, and twenty rows give
        // 400.
        y = std::max(y, clip->bounds().height());
    }
    if (frame().height() != y) {
        setFrameSize({frame().width(), y});
    }
}

// Autoresizing moves the table by its margins like any view, which would shrink an empty or
// short table below its rows or the room that shows (even to a negative height); its height
// stays its own.
void TableView::resizeWithOldSuperviewSize(Size oldSize) {
    Control::resizeWithOldSuperviewSize(oldSize);
    layoutRows();
}

// ---- rows ----

void TableView::realizeRow(long index) {
    // The index must be in range. The row view comes from the delegate, else from the reuse list,
    // else it is a new plain one.
    auto& row = rows_[std::size_t(index)];
    if (!row.view) {
        auto d = delegate();
        row.view = d ? d->tableViewRowViewForRow(self(), index) : nullptr;
        if (!row.view && !reusableRowViews_.empty()) {
            row.view = reusableRowViews_.back();
            reusableRowViews_.pop_back();
        }
        if (!row.view) {
            row.view = make<TableRowView>();
        }
        // A reused view still carries the flags of its former row, so both are set before it is
        // added.
        row.view->setSelected(selection_.contains(std::size_t(index)));
        row.view->setEmphasized(isEmphasized());
        addSubview(row.view);
    }
    makeCells(index);
}

void TableView::releaseRow(long index) {
    auto& row = rows_[std::size_t(index)];
    dropCells(row);
    if (!row.view) {
        return;
    }
    row.view->removeFromSuperview();
    // Plain row views are the table's own and come back for other rows; the delegate's
    // are made anew.
    const TableRowView& shown = *row.view;
    if (typeid(shown) == typeid(TableRowView)) {
        reusableRowViews_.push_back(row.view);
    }
    row.view.reset();
}

bool TableView::realizesEveryRow() const { return WindowServer::current() == nullptr; }

void TableView::tile() {
    if (realizesEveryRow()) {
        return;
    }
    Rect visible = visibleRect();
    // A screenful of rows beyond each edge, so that a scroll shows made rows at once.
    double margin = visible.height();
    double top = visible.minY() - margin;
    double bottom = visible.maxY() + margin;
    // An empty visible rectangle makes the loop release every row view.
    bool showing = !visible.isEmpty();
    double y = 0;
    bool changed = false;
    const auto heights = rowHeights(*this);
    for (long i = 0; i < numberOfRows(); ++i) {
        double h = heights(i);
        // With rows of 20 and a visible part from 100 to 200, top is 0 and bottom 300, so rows 0
        // to 14 have views. The comparisons are strict, so row 15, which merely touches the edge,
        // has none.
        bool shows = showing && y + h > top && y < bottom;
        auto& row = rows_[std::size_t(i)];
        if (shows && !row.view) {
            realizeRow(i);
            changed = true;
        } else if (!shows && row.view) {
            releaseRow(i);
            changed = true;
        }
        y += h;
    }
    if (changed) {
        // One layout after the loop gives all new views their frames; heights do not depend on
        // views, so the loop can do without it.
        layoutRows();
    }
}

void TableView::scrollRowToVisible(long row) {
    // Recorded before the check, so it is set even for a row out of range or a table outside a
    // scroll view.
    lastScrolledRow_ = row;
    auto clip = std::dynamic_pointer_cast<ClipView>(superview());
    if (!clip || row < 0 || row >= numberOfRows()) {
        return;
    }
    Rect rowRect = convertRectToView(rectOfRow(row), clip);
    Rect shown = clip->bounds();
    Point origin = shown.origin;
    // Scrolls no further than needed: a row above the shown part comes to its top edge, one below
    // to its bottom edge. With 0 to 100 shown, a row from 120 to 140 moves the origin to 40.
    if (rowRect.minY() < shown.minY()) {
        origin.y = rowRect.minY();
    } else if (rowRect.maxY() > shown.maxY()) {
        origin.y = rowRect.maxY() - shown.height();
    }
    if (origin != shown.origin) {
        clip->scrollToPoint(origin);
        // The scroll may have brought rows without views into sight.
        tile();
    }
}

void TableView::makeCells(long index) {
    auto& row = rows_[std::size_t(index)];
    // The old cells are dropped before the delegate is asked, so that makeViewWithIdentifier can
    // hand the same views out again. The row's view must already exist, as the cells are added to
    // it.
    dropCells(row);
    auto d = delegate();
    // A column for which the delegate gives no view keeps a null entry, so that cell and column
    // indexes stay equal.
    row.cells.assign(columns_.size(), nullptr);
    for (std::size_t c = 0; c < columns_.size(); ++c) {
        auto cell = d ? d->tableViewViewForTableColumn(self(), columns_[c], index) : nullptr;
        if (cell) {
            row.cells[c] = cell;
            row.view->addSubview(cell);
        }
    }
}

void TableView::dropCells(Row& row) {
    for (auto& cell : row.cells) {
        if (!cell) {
            continue;
        }
        cell->removeFromSuperview();
        // The identifier is the key for reuse; a cell without one could not be asked for again and
        // is let go.
        if (!cell->identifier().empty()) {
            reusable_[cell->identifier()].push_back(cell);
        }
    }
    row.cells.clear();
}

void TableView::reloadData() {
    for (auto& row : rows_) {
        // The cells go to the reuse queues before the new rows are made, so those can take them.
        dropCells(row);
        if (row.view) {
            row.view->removeFromSuperview();
        }
    }
    rows_.clear();
    auto source = dataSource();
    // A negative count is treated as an empty table.
    long count = source ? std::max(0L, source->numberOfRowsInTableView(self())) : 0;
    rows_.resize(std::size_t(count));
    for (long i = 0; i < count && realizesEveryRow(); ++i) {
        realizeRow(i);
    }
    layoutRows();
    tile();
    updates_.push_back({Update::Kind::ReloadData, {}, kTableViewAnimationEffectNone});
    // Selected indexes survive a reload if they are still below the new count. With rows 1 and 4
    // selected, a reload to 3 rows keeps 1 and notifies, since 4 is gone; if none is lost, nobody
    // is told.
    IndexSet kept;
    for (auto index : selection_) {
        if (long(index) < count) {
            kept.addIndex(index);
        }
    }
    setSelection(kept, kept != selection_);
}

void TableView::reloadDataForRowIndexes(const IndexSet& rows, const IndexSet& columns) {
    IndexSet done;
    for (auto index : rows) {
        if (long(index) < numberOfRows()) {
            // A row without views gets fresh ones when it shows.
            if (rows_[index].view) {
                makeCells(long(index));
            }
            done.addIndex(index);
        }
    }
    layoutRows();
    applySelectionToRows();
    updates_.push_back({Update::Kind::ReloadRows, done, kTableViewAnimationEffectNone});
}

void TableView::beginUpdates() {
    // Groups may nest; the row count is compared with the data source when the outermost group
    // ends.
    ++updateDepth_;
    updates_.push_back({Update::Kind::BeginUpdates, {}});
}

void TableView::endUpdates() {
    // An end without a begin is ignored, so the depth cannot fall below zero.
    if (updateDepth_ == 0) {
        return;
    }
    --updateDepth_;
    updates_.push_back({Update::Kind::EndUpdates, {}});
    checkConsistency();
}

void TableView::checkConsistency() {
    if (updateDepth_ > 0) {
        return;
    }
    auto source = dataSource();
    // The data source must already have changed when rows are inserted or removed outside a group,
    // or by the end of the group. If the source still answers 5 after an insertion made 6 rows,
    // this is recorded as an update and the rows stay as they are.
    if (source && source->numberOfRowsInTableView(self()) != numberOfRows()) {
        updates_.push_back({Update::Kind::Inconsistent, {}});
    }
}

void TableView::insertRowsAtIndexes(const IndexSet& rows, TableViewAnimationOptions animation) {
    IndexSet inserted;
    IndexSet selection = selection_;
    for (auto index : rows) {
        // The indexes are places in the finished table and come in ascending order, so each
        // insertion counts the earlier ones: {1, 3} put into A B C gives A x B y C. An index past
        // the end appends.
        std::size_t at = std::min(index, rows_.size());
        rows_.insert(rows_.begin() + std::ptrdiff_t(at), Row{});
        // Selected rows at or after the new one move with it: an insertion at 1 turns {0, 1} into
        // {0, 2}.
        selection.shiftIndexesStartingAtIndex(at, 1);
        inserted.addIndex(at);
    }
    // Views are made after all insertions, when the indexes passed to the delegate are final.
    for (auto index : inserted) {
        if (realizesEveryRow()) {
            realizeRow(long(index));
        }
    }
    layoutRows();
    tile();
    updates_.push_back({Update::Kind::InsertRows, inserted, animation});
    // The same rows stay selected under new numbers, so nobody is notified. The call is still
    // needed, because views made above took their flags from the old selection.
    setSelection(selection, false);
    checkConsistency();
}

void TableView::removeRowsAtIndexes(const IndexSet& rows, TableViewAnimationOptions animation) {
    IndexSet removed;
    IndexSet selection = selection_;
    bool selectionLost = false;
    // Goes from the highest index down, so that removing one row does not renumber those still to
    // be removed.
    for (auto it = std::make_reverse_iterator(rows.end()); it != std::make_reverse_iterator(rows.begin()); ++it) {
        std::size_t index = *it;
        if (index >= rows_.size()) {
            continue;
        }
        auto& row = rows_[index];
        dropCells(row);
        if (row.view) {
            row.view->removeFromSuperview();
        }
        rows_.erase(rows_.begin() + std::ptrdiff_t(index));
        // This must be read before the index is removed. With {1, 3} selected, removing row 1
        // leaves {2}, and the loss of a selected row makes setSelection notify.
        selectionLost = selectionLost || selection.contains(index);
        selection.removeIndex(index);
        selection.shiftIndexesStartingAtIndex(index + 1, -1);
        removed.addIndex(index);
    }
    layoutRows();
    tile();
    updates_.push_back({Update::Kind::RemoveRows, removed, animation});
    setSelection(selection, selectionLost);
    checkConsistency();
}

void TableView::moveRowAtIndex(long from, long to) {
    if (from < 0 || to < 0 || from >= numberOfRows() || to >= numberOfRows() || from == to) {
        return;
    }
    Row moving = std::move(rows_[std::size_t(from)]);
    rows_.erase(rows_.begin() + from);
    // The row was taken out first, so the target is its final index: moving 0 to 2 in A B C gives
    // B C A.
    rows_.insert(rows_.begin() + to, std::move(moving));
    IndexSet selection;
    // The moved row takes its selection along, and the rows between shift by one towards the gap.
    // For a move from 1 to 3, selected row 1 becomes 3, row 2 becomes 1 and row 3 becomes 2.
    for (auto index : selection_) {
        long i = long(index);
        if (i == from) {
            i = to;
        } else if (from < to && i > from && i <= to) {
            --i;
        } else if (from > to && i >= to && i < from) {
            ++i;
        }
        selection.addIndex(std::size_t(i));
    }
    layoutRows();
    tile();
    updates_.push_back({Update::Kind::MoveRow, {}, kTableViewAnimationEffectNone, from, to});
    setSelection(selection, false);
}

// ---- views ----

Ref<View> TableView::viewAtColumn(long column, long row, bool makeIfNecessary) {
    if (row < 0 || row >= numberOfRows() || column < 0 || column >= numberOfColumns()) {
        return nullptr;
    }
    auto& r = rows_[std::size_t(row)];
    if (!r.view && makeIfNecessary) {
        // With a window server, a row made here far from the visible part loses its views again at
        // the next tile, so callers should not count on keeping them in place.
        realizeRow(row);
        layoutRows();
    }
    // The cells can be fewer than the columns: a row without views has none, and a column added
    // later has no entry until the cells are made again.
    return std::size_t(column) < r.cells.size() ? r.cells[std::size_t(column)] : nullptr;
}

Ref<TableRowView> TableView::rowViewAtRow(long row, bool makeIfNecessary) {
    if (row < 0 || row >= numberOfRows()) {
        return nullptr;
    }
    if (!rows_[std::size_t(row)].view && makeIfNecessary) {
        realizeRow(row);
        layoutRows();
    }
    return rows_[std::size_t(row)].view;
}

long TableView::rowForView(const Ref<View>& view) const {
    // Climbs through the superviews, so a control deep inside a cell finds its row too.
    for (auto v = view; v; v = v->superview()) {
        for (std::size_t i = 0; i < rows_.size(); ++i) {
            if (rows_[i].view == v) {
                return long(i);
            }
        }
    }
    return -1;
}

long TableView::columnForView(const Ref<View>& view) const {
    // Climbs like rowForView, but looks for a cell; a row view itself belongs to no column and
    // gives -1.
    for (auto v = view; v; v = v->superview()) {
        for (const auto& row : rows_) {
            auto it = std::find(row.cells.begin(), row.cells.end(), v);
            if (it != row.cells.end()) {
                return long(it - row.cells.begin());
            }
        }
    }
    return -1;
}

Ref<View> TableView::makeViewWithIdentifier(const std::string& identifier, const Ref<Object>& owner) {
    auto& queue = reusable_[identifier];
    if (!queue.empty()) {
        auto view = queue.back();
        queue.pop_back();
        // Clears the traces of the former row in cell views that know how to; other kinds of view
        // come back as they were left.
        if (auto cell = std::dynamic_pointer_cast<TableCellView>(view)) {
            cell->prepareForReuse();
        }
        return view;
    }
    auto factory = factories_.find(identifier);
    if (factory == factories_.end()) {
        return nullptr;
    }
    auto view = factory->second(owner);
    if (view) {
        // The identifier lets dropCells queue the view under the same key later.
        view->setIdentifier(identifier);
    }
    return view;
}

void TableView::registerViewFactory(const std::string& identifier, ViewFactory factory) {
    factories_.insert_or_assign(identifier, std::move(factory));
}

void TableView::enumerateAvailableRowViews(const std::function<void(const Ref<TableRowView>&, long)>& f) {
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        if (rows_[i].view) {
            f(rows_[i].view, long(i));
        }
    }
}

// ---- selection ----

long TableView::selectedRow() const { return selection_.isEmpty() ? -1 : long(selection_.lastIndex()); }

void TableView::selectRowIndexes(const IndexSet& rows, bool extend) {
    IndexSet selection = extend ? selection_ : IndexSet();
    for (auto index : rows) {
        if (long(index) < numberOfRows()) {
            selection.addIndex(index);
        }
    }
    // Without multiple selection the newly asked row wins over the old one: extending {5} by {2}
    // selects 2, although 5 is higher.
    if (!allowsMultipleSelection_ && selection.count() > 1) {
        IndexSet last(rows.isEmpty() ? selection.lastIndex() : rows.lastIndex());
        selection = last;
    }
    setSelection(selection, selection != selection_);
}

void TableView::deselectRow(long row) {
    if (!isRowSelected(row)) {
        return;
    }
    IndexSet selection = selection_;
    selection.removeIndex(std::size_t(row));
    setSelection(selection, true);
}

void TableView::deselectAll(const Ref<Object>& sender) { setSelection({}, !selection_.isEmpty()); }

void TableView::setSelection(IndexSet selection, bool notify) {
    selection_ = std::move(selection);
    // The row views are updated before anyone is told, so observers and the delegate find the new
    // state in place. The notification goes out first, then the delegate call.
    applySelectionToRows();
    if (!notify) {
        return;
    }
    auto table = self();
    NotificationCenter::defaultCenter().post(kTableViewSelectionDidChangeNotification, table);
    if (auto d = delegate()) {
        d->tableViewSelectionDidChange(Notification{kTableViewSelectionDidChangeNotification, table, {}});
    }
}

void TableView::applySelectionToRows() {
    bool emphasized = isEmphasized();
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        if (auto view = rows_[i].view) {
            view->setSelected(selection_.contains(i));
            view->setEmphasized(emphasized);
        }
    }
}

bool TableView::isEmphasized() const {
    auto w = window();
    // Emphasis needs both a key window and the keyboard focus on the table itself, not on a view
    // inside it.
    return w && w->isKeyWindow() && w->firstResponder().get() == this;
}

bool TableView::becomeFirstResponder() {
    // The window records the table as first responder only after this answer.
    auto w = window();
    bool emphasized = w && w->isKeyWindow();
    for (auto& row : rows_) {
        if (row.view) {
            row.view->setEmphasized(emphasized);
        }
    }
    return true;
}

bool TableView::resignFirstResponder() {
    for (auto& row : rows_) {
        if (row.view) {
            row.view->setEmphasized(false);
        }
    }
    return true;
}

// ---- clicks and keys ----

void TableView::userClickRow(long row, long clickCount, std::uint64_t modifierFlags) {
    // An index out of range counts as a click on empty space, which clears the selection if it may
    // be empty.
    clickedRow_ = row >= 0 && row < numberOfRows() ? row : -1;
    if (clickedRow_ < 0) {
        if (allowsEmptySelection_) {
            deselectAll();
        }
    } else {
        IndexSet proposed;
        bool command = modifierFlags & kEventModifierFlagCommand;
        bool shift = modifierFlags & kEventModifierFlagShift;
        if (allowsMultipleSelection_ && command) {
            proposed = selection_;
            if (proposed.contains(std::size_t(row))) {
                proposed.removeIndex(std::size_t(row));
            } else {
                proposed.addIndex(std::size_t(row));
            }
        } else if (allowsMultipleSelection_ && shift && selectionAnchor_ >= 0) {
            long from = std::min(selectionAnchor_, row);
            // The range includes both ends: an anchor at 5 and a click on 2 give start 2 and
            // length 4, rows 2 to 5.
            proposed.addIndexesInRange(std::size_t(from), std::size_t(std::abs(row - selectionAnchor_) + 1));
        } else {
            proposed.addIndex(std::size_t(row));
        }
        IndexSet allowed;
        auto d = delegate();
        for (auto index : proposed) {
            // Rows already selected are kept without asking the delegate again.
            if (selection_.contains(index) || !d || d->tableViewShouldSelectRow(self(), long(index))) {
                allowed.addIndex(index);
            }
        }
        // A click on a refused row leaves the selection as it was.
        bool refusedAll = allowed.isEmpty() && !proposed.isEmpty();
        if (!refusedAll && (!allowed.isEmpty() || allowsEmptySelection_)) {
            // A shift click leaves the anchor alone, so further shift clicks stretch or shrink the
            // range from the same row.
            if (!shift) {
                selectionAnchor_ = row;
            }
            setSelection(allowed, allowed != selection_);
        }
    }
    // The action goes out even when the row was refused or the click hit empty space. A double
    // click sends just the double action, if there is one. Arrow keys pass a count of 0 and so
    // send nothing.
    if (clickCount == 2 && !doubleAction_.empty()) {
        sendAction(doubleAction_, target());
    } else if (clickCount == 1) {
        sendAction(action(), target());
    }
}

void TableView::mouseDown(const Ref<Event>& event) {
    if (auto w = window()) {
        // The table takes the focus before it selects, because setSelection derives the emphasis
        // of the rows from it.
        w->makeFirstResponder(self());
    }
    Point local = convertPointFromView(event->locationInWindow(), nullptr);
    clickedColumn_ = columnAtPoint(local);
    long row = rowAtPoint(local);
    // Only a single click can begin a drag; -1 makes mouseDragged ignore the movement.
    pressedRow_ = event->clickCount() == 1 ? row : -1;
    pressLocation_ = event->locationInWindow();
    // A plain press on a row of a larger selection may start a drag of the whole selection:
    // it selects that one row only when the mouse goes up without a drag.
    bool modified = event->modifierFlags() & (kEventModifierFlagCommand | kEventModifierFlagShift);
    // With rows 2 to 4 selected, a plain press on 3 waits for mouseUp, while a press on 7 selects
    // it at once.
    clickOnMouseUp_ = pressedRow_ >= 0 && !modified && isRowSelected(row) && numberOfSelectedRows() > 1;
    if (!clickOnMouseUp_) {
        userClickRow(row, event->clickCount(), event->modifierFlags());
    }
}

void TableView::mouseDragged(const Ref<Event>& event) {
    Point at = event->locationInWindow();
    // Rows may have gone since the press, hence the upper check. A move by 3 and 2 is about 3.6
    // and too short; one by 3 and 3 is about 4.2 and starts the drag.
    if (pressedRow_ < 0 || pressedRow_ >= numberOfRows() ||
        std::hypot(at.x - pressLocation_.x, at.y - pressLocation_.y) < kDragStartDistance) {
        return;
    }
    // A selected row drags the whole selection with it.
    IndexSet dragged;
    if (isRowSelected(pressedRow_)) {
        dragged = selection_;
    } else {
        dragged.addIndex(std::size_t(pressedRow_));
    }
    // Both are reset before the session begins, so that further movement starts no second drag and
    // mouseUp does not narrow the selection.
    pressedRow_ = -1;
    clickOnMouseUp_ = false;
    auto source = dataSource();
    std::vector<Ref<Object>> writers;
    Rect area;
    for (auto index : dragged) {
        // A row without a writer stays out of the drag and its area; if no row has one, no session
        // begins.
        if (auto writer = source ? source->tableViewPasteboardWriterForRow(self(), long(index)) : nullptr) {
            writers.push_back(writer);
            area = area.unionWith(rectOfRow(long(index)));
        }
    }
    if (writers.empty()) {
        return;
    }
    DraggingSession::begin(std::move(writers), self(), area.intersection(visibleRect()), event, self());
}

void TableView::mouseUp(const Ref<Event>& event) {
    if (clickOnMouseUp_) {
        clickOnMouseUp_ = false;
        // No drag came, so the postponed click now selects the pressed row alone. It needs
        // pressedRow_, which is therefore reset afterwards.
        userClickRow(pressedRow_, 1, event->modifierFlags());
    }
    pressedRow_ = -1;
    Control::mouseUp(event);
}

void TableView::keyDown(const Ref<Event>& event) {
    // Without a selection this is -1, so Down selects row 0 and Up does nothing. At either end of
    // the table the arrow key is swallowed instead of passed on.
    long row = selectedRow();
    if (event->keyCode() == kKeyCodeDownArrow && row + 1 < numberOfRows()) {
        userClickRow(row + 1, 0);
        scrollRowToVisible(row + 1);
    } else if (event->keyCode() == kKeyCodeUpArrow && row > 0) {
        userClickRow(row - 1, 0);
        scrollRowToVisible(row - 1);
    } else if (event->keyCode() != kKeyCodeDownArrow && event->keyCode() != kKeyCodeUpArrow) {
        Control::keyDown(event);
    }
}

Ref<Menu> TableView::menuForEvent(const Ref<Event>& event) {
    Point local = convertPointFromView(event->locationInWindow(), nullptr);
    // The clicked row and column are noted before the inherited method runs, so that menu handling
    // can read them; the selection stays as it is.
    clickedRow_ = rowAtPoint(local);
    clickedColumn_ = columnAtPoint(local);
    return Control::menuForEvent(event);
}

// ---- drags ----

void TableView::setDropRow(long row, TableViewDropOperation operation) {
    dropRow_ = row;
    dropOperation_ = operation;
}

DragOperation TableView::draggingEntered(const Ref<DraggingInfo>& info) {
    auto source = dataSource();
    if (!source) {
        return kDragOperationNone;
    }
    long row = rowAtPoint(convertPointFromView(info->draggingLocation(), nullptr));
    // Over a row the drop is proposed onto it, elsewhere after the last row: a table of 3 rows
    // proposes row 3, Above, and an empty one row 0.
    if (row < 0) {
        setDropRow(numberOfRows(), TableViewDropOperation::Above);
    } else {
        setDropRow(row, TableViewDropOperation::On);
    }
    // The proposal must be stored before this call, because the data source may replace it through
    // setDropRow while validating; performDragOperation later passes on the stored pair.
    return source->tableViewValidateDrop(self(), info, dropRow_, dropOperation_);
}

bool TableView::performDragOperation(const Ref<DraggingInfo>& info) {
    auto source = dataSource();
    return source && source->tableViewAcceptDrop(self(), info, dropRow_, dropOperation_);
}

DragOperation TableView::draggingSessionSourceOperationMask(const Ref<DraggingSession>&, bool local) {
    return draggingSourceOperationMaskForLocal(local);
}

void TableView::draggingSessionEnded(const Ref<DraggingSession>& session, Point screenPoint, DragOperation operation) {
    if (auto source = dataSource()) {
        source->tableViewDraggingSessionEnded(self(), session, screenPoint, operation);
    }
}

Ref<Pasteboard> TableView::userDragRows(const IndexSet& rows) {
    auto pasteboard = Pasteboard::pasteboardWithName(kPasteboardNameDrag);
    // Cleared before the data source is looked up, so nothing from an earlier drag remains even
    // when there is no source.
    pasteboard->clearContents();
    auto source = dataSource();
    if (!source) {
        return pasteboard;
    }
    std::vector<Ref<Object>> writers;
    for (auto index : rows) {
        if (auto writer = source->tableViewPasteboardWriterForRow(self(), long(index))) {
            writers.push_back(writer);
        }
    }
    pasteboard->writeObjects(writers);
    return pasteboard;
}

}  // namespace kit
