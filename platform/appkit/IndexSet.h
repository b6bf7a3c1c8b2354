#pragma once

#include <cstddef>
#include <limits>
#include <set>
#include <vector>

namespace kit {

// A sorted set of indexes (rows, items), as tables and lists exchange them.
class IndexSet {
public:
    static constexpr std::size_t NotFound = std::numeric_limits<std::size_t>::max();

    IndexSet() = default;
    explicit IndexSet(std::size_t index) { indexes_.insert(index); }
    IndexSet(std::initializer_list<std::size_t> indexes) : indexes_(indexes) {}
    static IndexSet withRange(std::size_t location, std::size_t length);

    std::size_t count() const { return indexes_.size(); }
    bool isEmpty() const { return indexes_.empty(); }
    bool contains(std::size_t index) const { return indexes_.contains(index); }
    bool containsIndexes(const IndexSet& other) const;
    // NotFound for an empty set.
    std::size_t firstIndex() const { return indexes_.empty() ? NotFound : *indexes_.begin(); }
    std::size_t lastIndex() const { return indexes_.empty() ? NotFound : *indexes_.rbegin(); }
    std::size_t indexGreaterThanIndex(std::size_t index) const;
    std::size_t indexLessThanIndex(std::size_t index) const;

    void addIndex(std::size_t index) { indexes_.insert(index); }
    void addIndexes(const IndexSet& other) { indexes_.insert(other.indexes_.begin(), other.indexes_.end()); }
    void addIndexesInRange(std::size_t location, std::size_t length);
    void removeIndex(std::size_t index) { indexes_.erase(index); }
    void removeIndexes(const IndexSet& other);
    void removeAllIndexes() { indexes_.clear(); }
    // Moves every index from the given one on by delta; moving down drops the indexes that
    // the move passes over (as when rows before them are deleted).
    void shiftIndexesStartingAtIndex(std::size_t index, long delta);

    auto begin() const { return indexes_.begin(); }
    auto end() const { return indexes_.end(); }
    std::vector<std::size_t> toVector() const { return {indexes_.begin(), indexes_.end()}; }

    friend bool operator==(const IndexSet&, const IndexSet&) = default;

private:
    std::set<std::size_t> indexes_;
};

}  // namespace kit
