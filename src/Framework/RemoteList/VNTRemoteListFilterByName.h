#pragma once

#include <mutex>
#include <optional>
#include <string>

#include "Framework/RemoteList/VNTRemoteListFilter.h"

// Keeps the items whose name contains a search text. Whatever is written to it, it writes
// its selection of all the list's items, in their order, so the table always shows the
// current selection; changing the text writes the new selection at once. Only the name is
// searched. By default the search ignores case as the user's locale compares text (accents
// still count; composed and decomposed forms of a letter are the same); without that it
// looks for exactly the same characters.
class VNTRemoteListFilterByName : public VNTRemoteListFilter {
public:
    // None or empty keeps every item.
    std::optional<std::string> filterString() const;
    // A text equal to the current one changes nothing; none always counts as a change.
    void setFilterString(std::optional<std::string> filterString);
    bool caseInsensitive() const;
    // Taken by the next write.
    void setCaseInsensitive(bool caseInsensitive);

    // Ignores the given items and writes the current selection to the next stage.
    void setItems(VNTRemoteListItems items) override;

    // The items of the all-items stage whose name contains the search text; those items
    // themselves when there is no text.
    VNTRemoteListItems filterAllItems() const;

private:
    mutable std::mutex mutex_;
    std::optional<std::string> filterString_;
    bool caseInsensitive_ = true;
};
