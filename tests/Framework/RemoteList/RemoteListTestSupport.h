#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "appkit/TableCellView.h"
#include "appkit/TableColumn.h"
#include "appkit/TableView.h"
#include "appkit/TextField.h"
#include "Framework/RemoteList/VNTRemoteListStorage.h"

namespace vnt::testing {

// A list item with an ID and a name.
class TestListItem : public VNTRemoteListItem {
public:
    TestListItem(std::string itemID, std::string name, std::uint64_t size = 0)
        : itemID_(std::move(itemID)), name_(std::move(name)), size_(size) {}
    std::string remoteItemID() const override { return itemID_; }
    std::string remoteItemName() const override { return name_; }
    std::uint64_t remoteItemSize() const override { return size_; }

private:
    std::string itemID_;
    std::string name_;
    std::uint64_t size_;
};

// An item whose name is its ID unless given.
inline kit::Ref<VNTRemoteListItem> listItem(const std::string& itemID, const std::string& name = "") {
    return std::make_shared<TestListItem>(itemID, name.empty() ? itemID : name);
}

// Items named after their IDs.
inline VNTRemoteListItemArray listItems(const std::vector<std::string>& itemIDs) {
    VNTRemoteListItemArray items;
    for (const auto& itemID : itemIDs) {
        items.push_back(listItem(itemID));
    }
    return items;
}

inline std::vector<std::string> itemIDs(const VNTRemoteListItems& items) {
    std::vector<std::string> result;
    for (const auto& item : items.value_or(VNTRemoteListItemArray{})) {
        result.push_back(item->remoteItemID());
    }
    return result;
}

inline std::vector<std::string> itemNames(const VNTRemoteListItems& items) {
    std::vector<std::string> result;
    for (const auto& item : items.value_or(VNTRemoteListItemArray{})) {
        result.push_back(item->remoteItemName());
    }
    return result;
}

// Plays a list for its table: the row count is the number of visible items, and each row's
// cell shows the name of the visible item it was made for. A row the table did not remake
// keeps showing what it showed, so the rows' texts tell whether a batch put every change in
// its place.
class ListTableHost : public kit::Object, public kit::TableViewDataSource, public kit::TableViewDelegate {
public:
    explicit ListTableHost(kit::Ref<VNTRemoteListStorage> visibleItems) : visibleItems_(std::move(visibleItems)) {}

    long numberOfRowsInTableView(const kit::Ref<kit::TableView>&) override {
        return long(visibleItems_->items().value_or(VNTRemoteListItemArray{}).size());
    }
    kit::Ref<kit::View> tableViewViewForTableColumn(const kit::Ref<kit::TableView>&, const kit::Ref<kit::TableColumn>&,
                                                    long row) override {
        const auto items = visibleItems_->items().value_or(VNTRemoteListItemArray{});
        auto cell = kit::make<kit::TableCellView>();
        auto label = kit::TextField::labelWithString(
            std::size_t(row) < items.size() ? items[std::size_t(row)]->remoteItemName() : "?");
        cell->addSubview(label);
        cell->setTextField(label);
        return cell;
    }
    void tableViewSelectionDidChange(const kit::Notification&) override { ++selectionNotices; }

    // A table with one column, served by this host.
    kit::Ref<kit::TableView> makeTable(const kit::Ref<ListTableHost>& self) {
        auto table = kit::make<kit::TableView>(kit::Rect{0, 0, 300, 0});
        table->addTableColumn(kit::make<kit::TableColumn>("name"));
        table->setDataSource(self);
        table->setDelegate(self);
        return table;
    }

    static std::vector<std::string> rowTexts(const kit::Ref<kit::TableView>& table) {
        std::vector<std::string> texts;
        for (long row = 0; row < table->numberOfRows(); ++row) {
            auto cell = std::dynamic_pointer_cast<kit::TableCellView>(table->viewAtColumn(0, row, true));
            texts.push_back(cell && cell->textField() ? cell->textField()->stringValue() : "");
        }
        return texts;
    }

    int selectionNotices = 0;

private:
    kit::Ref<VNTRemoteListStorage> visibleItems_;
};

}  // namespace vnt::testing
