#pragma once

#include <functional>

#include "appkit/TableView.h"
#include "Utilities/ui/VNTTableRowConfiguration.h"

// The client's table: Delete on a selected row and double clicks go to callbacks, Space
// clicks the check boxes of the selected rows, and the context menu comes from the
// delegate (VNTTableViewMenuDelegate). Main thread only.
class VNTTableView : public kit::TableView {
public:
    using EventCallback = std::function<void(const kit::Ref<kit::Event>& event)>;
    using kit::TableView::TableView;

    // Runs on a double click in place of the table's own handling.
    const EventCallback& doubleClick() const { return doubleClick_; }
    void setDoubleClick(EventCallback callback) { doubleClick_ = std::move(callback); }
    // Runs on the Delete key while a row is selected.
    const EventCallback& deleteKeyPressed() const { return deleteKeyPressed_; }
    void setDeleteKeyPressed(EventCallback callback) { deleteKeyPressed_ = std::move(callback); }
    // Colours and insets of the rows; an outlet of the interface file.
    const kit::Ref<VNTTableRowConfiguration>& rowConfiguration() const { return rowConfiguration_; }
    void setRowConfiguration(const kit::Ref<VNTTableRowConfiguration>& configuration) {
        rowConfiguration_ = configuration;
    }

    kit::Ref<kit::Menu> menuForEvent(const kit::Ref<kit::Event>& event) override;
    void keyDown(const kit::Ref<kit::Event>& event) override;
    void mouseDown(const kit::Ref<kit::Event>& event) override;
    // Clicks every check box in the first-column views of the selected rows; answers whether
    // there was one.
    bool _clickCheckBoxForSelectedRows();

private:
    EventCallback doubleClick_;
    EventCallback deleteKeyPressed_;
    kit::Ref<VNTTableRowConfiguration> rowConfiguration_;
};
