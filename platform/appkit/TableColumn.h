/*
 * Holds the identifier, title, width and visibility of a table column, with a link to its table
 * that the table sets on adding the column and clears on removing it. The setters just store their
 * values, so a new width reaches the cells at the table's next layout.
 */
#pragma once

#include <string>

#include "foundation/Object.h"

namespace kit {

class TableView;

// A column of a table, known by its identifier.
class TableColumn : public Object {
public:
    explicit TableColumn(std::string identifier = {}) : identifier_(std::move(identifier)) {}

    const std::string& identifier() const { return identifier_; }
    void setIdentifier(std::string identifier) { identifier_ = std::move(identifier); }
    const std::string& title() const { return title_; }
    void setTitle(std::string title) { title_ = std::move(title); }
    double width() const { return width_; }
    void setWidth(double width) { width_ = width; }
    bool isHidden() const { return hidden_; }
    void setHidden(bool hidden) { hidden_ = hidden; }
    Ref<TableView> tableView() const { return tableView_.lock(); }

private:
    friend class TableView;
    std::string identifier_;
    std::string title_;
    double width_ = 100;
    bool hidden_ = false;
    // Weak, because the table holds its columns and a strong link back would keep both alive.
    WeakRef<TableView> tableView_;
};

}  // namespace kit
