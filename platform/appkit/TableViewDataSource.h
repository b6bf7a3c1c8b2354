#pragma once

#include "appkit/DraggingInfo.h"
#include "appkit/Point.h"
#include "foundation/Object.h"

namespace kit {

class TableView;
class PasteboardWriting;
class DraggingSession;

// Where a drop on a table goes: onto a row or above it.
enum class TableViewDropOperation { On = 0, Above = 1 };

// Gives a table its row count and takes part in drags. A table holds its data source weakly.
class TableViewDataSource {
public:
    virtual ~TableViewDataSource() = default;
    virtual long numberOfRowsInTableView(const Ref<TableView>& table) { return 0; }
    // The writer of a dragged row; none keeps the row out of the drag.
    virtual Ref<Object> tableViewPasteboardWriterForRow(const Ref<TableView>& table, long row) { return nullptr; }
    // A drag of rows ended at the point on the screen with the operation the destination
    // made (none when nobody took the rows).
    virtual void tableViewDraggingSessionEnded(const Ref<TableView>& table, const Ref<DraggingSession>& session,
                                               Point screenPoint, DragOperation operation) {}
    // The operation a drop at the proposed place would make; the data source may move the
    // drop elsewhere with TableView::setDropRow.
    virtual DragOperation tableViewValidateDrop(const Ref<TableView>& table, const Ref<DraggingInfo>& info,
                                                long proposedRow, TableViewDropOperation proposedOperation) {
        return kDragOperationNone;
    }
    virtual bool tableViewAcceptDrop(const Ref<TableView>& table, const Ref<DraggingInfo>& info, long row,
                                     TableViewDropOperation operation) {
        return false;
    }
};

}  // namespace kit
