/*
 * Turns a link dragged from the table into a promised HTML redirect file, hands files dropped from
 * other applications to the upload, and builds the row menus and serves their actions. A drag
 * begins in tableViewPasteboardWriterForRow, which stores the link in the provider; the name and
 * write callbacks read it back from there. A menu carries its row as the tag of its items, while
 * controls inside a row are traced to their row through the table. The action names registered in
 * postInit are the ones the menu items carry, so the two must stay in step.
 */
#include "Desktop/FileLinks/VNTRemoteFileLinksOSX.h"

#include "Common/Utilities/VNTThumbnails.h"
#include "Desktop/FileLinks/FilePromiseProvider.h"
#include "foundation/FileContents.h"
#include "services/Workspace.h"
#include "Utilities/NSArray+VantoraUtils.h"
#include "Utilities/NSError+VantoraUtils.h"
#include "Utilities/NSURL+VantoraUtils.h"

namespace {

// One line; "[url]" and "[name]" are filled in.
constexpr const char* kRedirectTemplate =
    "     <!DOCTYPE HTML>     <html>       <head>           <title>[name]</title>           <meta "
    "http-equiv=\"refresh\" content=\"0; url=[url]\" />       </head>       <body>         <p>For older browsers, "
    "click to open file at <a href=\"[url]\">[url]</a></p>       </body>       <script>         "
    "document.body.style.display = \"none\";         setTimeout(function() { document.body.style.display = "
    "\"block\"; }, 1500)       </script>     </html>";

// Builds the result in one pass, so the ampersand of an entity just written is not escaped again:
// "a&b" becomes "a&amp;b" and stays so. Quotes are replaced because the template puts the URL
// inside double-quoted attributes. Bytes of multi-byte UTF-8 characters take the default branch
// unchanged.
std::string escapedHTML(const std::string& text) {
    std::string escaped;
    escaped.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '&':
                escaped += "&amp;";
                break;
            case '<':
                escaped += "&lt;";
                break;
            case '>':
                escaped += "&gt;";
                break;
            case '"':
                escaped += "&quot;";
                break;
            case '\'':
                escaped += "&#39;";
                break;
            default:
                escaped += c;
        }
    }
    return escaped;
}

// The search resumes behind the inserted value, so a value that contains its own placeholder is
// not expanded again. With a match at 10 and a value of 20 characters, the next search starts at
// 30. The placeholder must not be empty, since an empty one is found at every position and the
// loop would not end.
void replaceAll(std::string& text, const std::string& placeholder, const std::string& value) {
    for (auto at = text.find(placeholder); at != std::string::npos; at = text.find(placeholder, at + value.size())) {
        text.replace(at, placeholder.size(), value);
    }
}

// A null provider and one of another class both give null, so callers need to test only the link.
kit::Ref<VNTFileLink> linkOfProvider(const kit::Ref<kit::FilePromiseProvider>& provider) {
    auto ours = std::dynamic_pointer_cast<FilePromiseProvider>(provider);
    return ours ? ours->fileLink() : nullptr;
}

}  // namespace

// The handlers hold a bare pointer to this list and do not keep it alive, so they must not be
// called after it is gone.
void VNTRemoteFileLinksOSX::postInit() {
    VNTRemoteFileLinks::postInit();
    // Adapts actions that take a menu item: a sender of another kind is passed on as null, which
    // showFileLinkOptions ignores.
    const auto menuItemAction = [this](void (VNTRemoteFileLinksOSX::*action)(const kit::Ref<kit::MenuItem>&)) {
        return [this, action](const kit::Ref<kit::Object>& sender) {
            (this->*action)(std::dynamic_pointer_cast<kit::MenuItem>(sender));
        };
    };
    registerAction("copyFileLinkURLPathToClipboardAction:",
                   [this](const kit::Ref<kit::Object>& sender) { copyFileLinkURLPathToClipboardAction(sender); });
    registerAction("showFileLinkOptions:", menuItemAction(&VNTRemoteFileLinksOSX::showFileLinkOptions));
    // An inherited action; it relies on the row that menuForRow puts into the item's tag.
    registerAction("deleteItemForMenuItemTag:", menuItemAction(&VNTRemoteFileLinksOSX::deleteItemForMenuItemTag));
    registerAction("showPopUpMenu:", [this](const kit::Ref<kit::Object>& sender) { showPopUpMenu(sender); });
    registerAction("showDeleteMenu:", [this](const kit::Ref<kit::Object>& sender) { showDeleteMenu(sender); });
    registerAction("showFileLinkOptionsForButton:",
                   [this](const kit::Ref<kit::Object>& sender) { showFileLinkOptionsForButton(sender); });
    registerAction("cancelUploadAction:", [this](const kit::Ref<kit::Object>& sender) { cancelUploadAction(sender); });
}

// ---- dragging links out ----

kit::Ref<kit::Object> VNTRemoteFileLinksOSX::tableViewPasteboardWriterForRow(const kit::Ref<kit::TableView>&,
                                                                             long row) {
    auto link = std::dynamic_pointer_cast<VNTFileLink>(remoteItemAtIndex(row));
    if (!link) {
        return nullptr;
    }
    // The name is wrapped in a file URL only to look up its type, so no such file has to exist.
    // When no type is found, the promise is made with an empty type string.
    const auto fileType = VantoraUtils::uttype(kit::URL::fileURLWithPath(link->name())).value_or("");
    auto provider = kit::make<FilePromiseProvider>(fileType, sharedAs<VNTRemoteFileLinksOSX>());
    // The provider carries the link itself and not the row, so the later callbacks get the dragged
    // link even if the rows have changed meanwhile.
    provider->setUserInfo({{FilePromiseProvider::fileLinkKey, link}});
    return provider;
}

// A provider without a link gives an empty name.
std::string VNTRemoteFileLinksOSX::filePromiseProviderFileNameForType(
    const kit::Ref<kit::FilePromiseProvider>& provider, const std::string&) {
    const auto link = linkOfProvider(provider);
    return link ? redirectFileNameForFileLink(*link) : std::string();
}

// The file is written before the completion runs, and the completion is called once either way,
// with null for success. Without a completion the file is still written, but its error is dropped.
void VNTRemoteFileLinksOSX::filePromiseProviderWritePromiseToURL(const kit::Ref<kit::FilePromiseProvider>& provider,
                                                                 const kit::URL& url, WriteCompletion completion) {
    // The receiver learns when the file could not be written instead of taking a missing
    // file for a written one.
    const auto error = writeFileLink(linkOfProvider(provider), url);
    if (completion) {
        completion(error);
    }
}

// Both checks come before the write, so a refused link leaves no file behind. The two refusals
// share code 101 and differ only in their reason text; null means the file was written.
kit::Ref<kit::Error> VNTRemoteFileLinksOSX::writeFileLink(const kit::Ref<VNTFileLink>& link, const kit::URL& url) {
    if (!link) {
        return VantoraUtils::defaultDomainErrorWithCode(101, "The file link could not be saved",
                                                        "The dragged item holds no file link.");
    }
    if (!link->webURL()) {
        return VantoraUtils::defaultDomainErrorWithCode(101, "The file link could not be saved",
                                                        "The link is not a web address.");
    }
    kit::Ref<kit::Error> error;
    // Returning here keeps the icon from being set on a file that was not written.
    if (!kit::writeFileContentsAtomically(url.path(), redirectHTMLForFileLink(*link), &error)) {
        return error;
    }
    // The redirect file looks like the file it links to.
    const auto extension = kit::URL::fileURLWithPath(link->name()).pathExtension();
    // The icon is set on the finished file, so this has to follow the write. For "report.pdf" the
    // icon is that of "pdf", not of the HTML file.
    kit::Workspace::sharedWorkspace()->setIcon(VNTThumbnails::shared()->iconForFileExtension(extension), url.path());
    return nullptr;
}

// The name keeps its own extension: "report.pdf" becomes "report.pdf.html".
std::string VNTRemoteFileLinksOSX::redirectFileNameForFileLink(const VNTFileLink& link) {
    return link.name() + ".html";
}

// Fills a copy of the template, where the URL stands three times and the name once. The name goes
// in last, so a name that contains the text "[url]" keeps it. A link without a web URL would leave
// the addresses empty; writeFileLink turns such a link away before it asks for the page.
std::string VNTRemoteFileLinksOSX::redirectHTMLForFileLink(const VNTFileLink& link) {
    std::string page = kRedirectTemplate;
    const auto url = link.webURL();
    replaceAll(page, "[url]", escapedHTML(url ? url->absoluteString() : std::string()));
    replaceAll(page, "[name]", escapedHTML(link.name()));
    return page;
}

// ---- dropping files in ----

kit::DragOperation VNTRemoteFileLinksOSX::tableViewValidateDrop(const kit::Ref<kit::TableView>& table,
                                                                const kit::Ref<kit::DraggingInfo>&, long,
                                                                kit::TableViewDropOperation) {
    // Row -1 with the On operation stands for the table as a whole, so the proposed row plays no
    // part.
    if (table) {
        table->setDropRow(-1, kit::TableViewDropOperation::On);
    }
    // The source of the drag is not looked at here; a drag from this application is refused only
    // in tableViewAcceptDrop.
    return kit::kDragOperationEvery;
}

bool VNTRemoteFileLinksOSX::tableViewAcceptDrop(const kit::Ref<kit::TableView>&,
                                                const kit::Ref<kit::DraggingInfo>& info, long,
                                                kit::TableViewDropOperation) {
    // A row of this list dropped back on it is no file to upload.
    if (!info || info->draggingSource()) {
        return false;
    }
    const auto pasteboard = info->draggingPasteboard();
    const auto paths = pasteboard ? pasteboard->propertyListForType(kit::kFilenamesPboardType) : std::nullopt;
    // A drop without file paths uploads nothing but still counts as accepted.
    if (paths) {
        uploadFilesAtURLs(VantoraUtils::arrayWithUrlsFromPaths(*paths));
    }
    return true;
}

// ---- row menus ----

kit::Ref<kit::Menu> VNTRemoteFileLinksOSX::menuForEvent(const kit::Ref<kit::Event>& event) {
    // The mouse position gives the link, and contextualMenuForFileLink then searches the visible
    // items for its row, because the menu is built from a row.
    auto link = std::dynamic_pointer_cast<VNTFileLink>(remoteItemForMouseEvent(event));
    return link ? contextualMenuForFileLink(link) : nullptr;
}

kit::Ref<kit::Menu> VNTRemoteFileLinksOSX::contextualMenuForFileLink(const kit::Ref<VNTFileLink>& link) {
    return contextualMenuForRow(rowOfFileLink(link));
}

kit::Ref<kit::Menu> VNTRemoteFileLinksOSX::contextualMenuForRow(long row) {
    // This also catches the -1 that rowOfFileLink gives for a link that is not shown.
    if (!isVisibleRow(row)) {
        return nullptr;
    }
    // The items are made with an action only; menuForRow adds the target and the row.
    return menuForRow(row,
                      {kit::make<kit::MenuItem>("Copy link", "copyFileLinkURLPathToClipboardAction:"),
                       kit::make<kit::MenuItem>("Show Options", "showFileLinkOptions:"), kit::MenuItem::separatorItem(),
                       kit::make<kit::MenuItem>("Delete", "deleteItemForMenuItemTag:")});
}

kit::Ref<kit::Menu> VNTRemoteFileLinksOSX::contextualDeleteMenuForRow(long row) {
    if (!isVisibleRow(row)) {
        return nullptr;
    }
    return menuForRow(row, {kit::make<kit::MenuItem>("Delete FileLink", "deleteItemForMenuItemTag:")});
}

// Target and tag are written into the items passed in, so each menu needs items of its own.
kit::Ref<kit::Menu> VNTRemoteFileLinksOSX::menuForRow(long row, const std::vector<kit::Ref<kit::MenuItem>>& items) {
    auto menu = kit::make<kit::Menu>("Menu");
    const auto self = shared_from_this();
    for (const auto& item : items) {
        item->setTarget(self);
        item->setTag(row);
        menu->addItem(item);
    }
    // The row view outlines its row while the menu is open; a row view is not made for it.
    auto table = tableView();
    // If there is no row view, or it is no menu delegate, the menu is still returned, just without
    // a delegate.
    if (auto rowView =
            table ? std::dynamic_pointer_cast<kit::MenuDelegate>(table->rowViewAtRow(row, false)) : nullptr) {
        menu->setDelegate(rowView);
    }
    return menu;
}

// The row is looked up at the moment of the click from the control's place in the table, so the
// control itself need not store a row.
void VNTRemoteFileLinksOSX::showPopUpMenu(const kit::Ref<kit::Object>& sender) {
    auto view = std::dynamic_pointer_cast<kit::View>(sender);
    auto table = tableView();
    if (!view || !table) {
        return;
    }
    if (auto menu = contextualMenuForRow(table->rowForView(view))) {
        showMenu(menu, view);
    }
}

void VNTRemoteFileLinksOSX::showDeleteMenu(const kit::Ref<kit::Object>& sender) {
    auto view = std::dynamic_pointer_cast<kit::View>(sender);
    auto table = tableView();
    if (!view || !table) {
        return;
    }
    // A control outside the visible rows gets no menu, and nothing pops up.
    if (auto menu = contextualDeleteMenuForRow(table->rowForView(view))) {
        showMenu(menu, view);
    }
}

void VNTRemoteFileLinksOSX::showMenu(const kit::Ref<kit::Menu>& menu, const kit::Ref<kit::View>& sender) {
    if (menu && sender) {
        // A frame's origin is given in the coordinates of the superview, so the superview has to
        // be passed with it. For a button at (260, 2) the menu opens at that point of the cell
        // around it.
        menu->popUpMenuPositioningItem(nullptr, sender->frame().origin, sender->superview());
    }
}

void VNTRemoteFileLinksOSX::showFileLinkOptions(const kit::Ref<kit::MenuItem>& menuItem) {
    if (menuItem) {
        // The tag is the row that menuForRow stored; it is turned back into an item only now, when
        // the action runs.
        showOptionsForLink(remoteItemAtIndex(menuItem->tag()));
    }
}

void VNTRemoteFileLinksOSX::showFileLinkOptionsForButton(const kit::Ref<kit::Object>& sender) {
    showOptionsForLink(remoteItemForView(std::dynamic_pointer_cast<kit::View>(sender)));
}

// Compares the link objects themselves, so another object with the same name and URL is not found.
long VNTRemoteFileLinksOSX::rowOfFileLink(const kit::Ref<VNTFileLink>& link) const {
    const auto items = visibleItems();
    if (!link || !items) {
        return -1;
    }
    for (std::size_t row = 0; row < items->size(); ++row) {
        if ((*items)[row] == link) {
            return long(row);
        }
    }
    return -1;
}

bool VNTRemoteFileLinksOSX::isVisibleRow(long row) const {
    const auto items = visibleItems();
    // The sign is tested before the conversion, because -1 as an unsigned size becomes a huge
    // number. With three items, rows 0 to 2 pass.
    return row >= 0 && items && std::size_t(row) < items->size();
}

void VNTRemoteFileLinksOSX::showOptionsForLink(const kit::Ref<VNTRemoteListItem>& item) const {
    auto link = std::dynamic_pointer_cast<VNTFileLink>(item);
    if (link && showOptions_) {
        // The block is copied before the call, so it stays alive even if it sets a new showOptions
        // while it runs.
        auto block = showOptions_;
        block(link);
    }
}
