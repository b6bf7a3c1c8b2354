#pragma once

#include <functional>
#include <string>

#include "appkit/ActionTarget.h"
#include "appkit/FilePromiseProvider.h"
#include "appkit/Menu.h"
#include "Common/API/FileLink/VNTRemoteFileLinks.h"
#include "Utilities/ui/VNTTableViewMenuDelegate.h"

// The file-link list of the desktop interface. A link dragged out of the table promises a
// small HTML file that redirects to the link (named after the link, with ".html" added) and
// also carries the link's URL and text; files dropped on the table from another
// application are uploaded, each to a new link; rows have a menu (copy link, options,
// delete) and a delete-only menu. Made by the interface file with its view controller,
// which opens a link's options through showOptions. Main thread only.
class VNTRemoteFileLinksOSX : public VNTRemoteFileLinks,
                              public kit::FilePromiseProviderDelegate,
                              public VNTTableViewMenuDelegate,
                              public kit::ActionTarget {
public:
    using ShowOptions = std::function<void(const kit::Ref<VNTFileLink>& link)>;

    // Registers the actions of the rows' menus and controls.
    void postInit() override;

    // Opens the options of a link; none until the view controller sets it.
    const ShowOptions& showOptions() const { return showOptions_; }
    void setShowOptions(ShowOptions block) { showOptions_ = std::move(block); }

    // ---- dragging links out ----
    // A promise of the row's link whose file type is that of the link name's extension.
    kit::Ref<kit::Object> tableViewPasteboardWriterForRow(const kit::Ref<kit::TableView>& table, long row) override;
    // The redirect file's name: the link's name with ".html" appended.
    std::string filePromiseProviderFileNameForType(const kit::Ref<kit::FilePromiseProvider>& provider,
                                                   const std::string& fileType) override;
    // Writes the redirect file of the provider's link; the completion gets the write's error.
    void filePromiseProviderWritePromiseToURL(const kit::Ref<kit::FilePromiseProvider>& provider, const kit::URL& url,
                                              WriteCompletion completion) override;
    // Writes the link's redirect file at the URL (UTF-8, atomically) and gives it the icon
    // of the link name's extension; answers the write's error. Only a link to a web address
    // (http or https) gets a page.
    kit::Ref<kit::Error> writeFileLink(const kit::Ref<VNTFileLink>& link, const kit::URL& url);
    static std::string redirectFileNameForFileLink(const VNTFileLink& link);
    // The page that sends a browser straight to the link, name and URL HTML-escaped.
    static std::string redirectHTMLForFileLink(const VNTFileLink& link);

    // ---- dropping files in ----
    // Every drop goes to the whole table and is accepted with every operation.
    kit::DragOperation tableViewValidateDrop(const kit::Ref<kit::TableView>& table,
                                             const kit::Ref<kit::DraggingInfo>& info, long proposedRow,
                                             kit::TableViewDropOperation proposedOperation) override;
    // Uploads the dragged file paths in order when the drag comes from another application;
    // refuses a drag that started in this one.
    bool tableViewAcceptDrop(const kit::Ref<kit::TableView>& table, const kit::Ref<kit::DraggingInfo>& info, long row,
                             kit::TableViewDropOperation operation) override;

    // ---- row menus ----
    // The menu of the link under the mouse; none outside the rows.
    kit::Ref<kit::Menu> menuForEvent(const kit::Ref<kit::Event>& event) override;
    kit::Ref<kit::Menu> contextualMenuForFileLink(const kit::Ref<VNTFileLink>& link);
    // "Copy link", "Show Options", a separator and "Delete", each aimed at this list and
    // tagged with the row; none for a row outside the visible items.
    kit::Ref<kit::Menu> contextualMenuForRow(long row);
    // The one item "Delete FileLink"; none for a row outside the visible items.
    kit::Ref<kit::Menu> contextualDeleteMenuForRow(long row);
    // Actions of controls inside a row: pop up the row's full or delete menu.
    void showPopUpMenu(const kit::Ref<kit::Object>& sender);
    void showDeleteMenu(const kit::Ref<kit::Object>& sender);
    // Pops the menu up at the origin of the sender's frame, no item pre-selected.
    void showMenu(const kit::Ref<kit::Menu>& menu, const kit::Ref<kit::View>& sender);
    // The link of the menu item's row, or of the row that holds the control, to showOptions.
    void showFileLinkOptions(const kit::Ref<kit::MenuItem>& menuItem);
    void showFileLinkOptionsForButton(const kit::Ref<kit::Object>& sender);

private:
    // The row of the link object among the visible items; -1 when it is not shown.
    long rowOfFileLink(const kit::Ref<VNTFileLink>& link) const;
    // The menu's items aimed at this list and tagged with the row; its delegate the row view.
    kit::Ref<kit::Menu> menuForRow(long row, const std::vector<kit::Ref<kit::MenuItem>>& items);
    bool isVisibleRow(long row) const;
    void showOptionsForLink(const kit::Ref<VNTRemoteListItem>& item) const;

    ShowOptions showOptions_;
};
