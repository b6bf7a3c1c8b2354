/*
 * Acts on the file-link list as drags, drops and clicks would and checks what comes out:
 * pasteboard contents, redirect pages on disk, uploads and menus. An outgoing drag runs from a
 * table row to a FilePromiseProvider, whose answers are read per pasteboard type or by redeeming
 * the promise into a folder under home.root(). An incoming drop runs from a DraggingInfo to the
 * list's upload operations. The tests share the list, table, links, window and home inherited by
 * the fixture, and the list has to be shown before a row is used. Results that arrive later are
 * awaited by turning the run loop.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "Common/Utilities/VNTThumbnails.h"
#include "Desktop/FileLinks/FilePromiseProvider.h"
#include "Utilities/NSURL+VantoraUtils.h"
#include "Utilities/ui/NSView+VantoraUtils.h"
#include "FileLinksDesktopTestSupport.h"
#include "appkit/Button.h"
#include "appkit/DraggingInfo.h"
#include "appkit/Pasteboard.h"
#include "services/Workspace.h"

namespace {

using vnt::testing::drainMainRunLoop;
using vnt::testing::FileLinksDesktopTest;
using vnt::testing::serverFileLink;

// Binary mode keeps the bytes as they are on disk, which the exact page comparison relies on. A
// file that cannot be opened gives an empty string, so a missing page shows up as a failed
// comparison or search, not as an error here.
std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class RemoteFileLinksOSXTest : public FileLinksDesktopTest {
protected:
    void SetUp() override {
        // The base set-up comes first because showList() works on the state inherited from that
        // class.
        FileLinksDesktopTest::SetUp();
        showList();
    }

    // The promise of the row's link, as the table hands it to a drag.
    kit::Ref<FilePromiseProvider> promiseOfRow(long row) {
        // The cast gives null when the row's writer is of another class. receive() calls through
        // the promise without checking it, so a test that wants a readable failure asserts the
        // promise first.
        return std::dynamic_pointer_cast<FilePromiseProvider>(list->tableViewPasteboardWriterForRow(table(), row));
    }
    // A receiver takes the promise into the folder; answers the written file, none on failure.
    std::optional<kit::URL> receive(const kit::Ref<FilePromiseProvider>& promise, const std::filesystem::path& folder,
                                    kit::Ref<kit::Error>* failure = nullptr) {
        // Completion needs its own flag: a refused promise also leaves the written URL empty, so
        // that value alone cannot tell "failed" from "not answered yet".
        bool done = false;
        std::optional<kit::URL> written;
        // The callback stores into this function's locals by reference, so the function has to
        // stay in its wait below until the answer is there.
        promise->receivePromisedFileInFolder(
            kit::URL::fileURLWithPath(folder.string(), true),
            [&](const std::optional<kit::URL>& file, const kit::Ref<kit::Error>& error) {
                done = true;
                written = file;
                if (failure) {
                    *failure = error;
                }
            });
        // Turns the run loop until the callback has run, for at most ten seconds. A timeout fails
        // the test here and returns no URL, just as a reported failure does; tests that expect a
        // failure therefore also check that an error object came back.
        EXPECT_TRUE(
            kit::RunLoop::current()->runUntil([&] { return done; }, kit::Clock::now() + std::chrono::seconds(10)));
        return written;
    }
    std::vector<std::string> visibleNames() const {
        std::vector<std::string> names;
        // A list that has no items yet (nullopt) is read as an empty one, so callers cannot tell
        // the two apart from the names.
        for (const auto& item : list->visibleItems().value_or(VNTRemoteListItemArray{})) {
            names.push_back(item->remoteItemName());
        }
        return names;
    }
    kit::Ref<VNTFileLink> visibleLink(long row) const {
        // Gives null when the item at the row is not a file link.
        return std::dynamic_pointer_cast<VNTFileLink>(list->remoteItemAtIndex(row));
    }
};

TEST_F(RemoteFileLinksOSXTest, RowsShowTheLinksInOrder) {
    // The three names come from the links of the base fixture. Other tests build on this order:
    // row 0 is a.pdf, row 1 is b.txt and row 2 is c.zip.
    EXPECT_EQ(visibleNames(), (std::vector<std::string>{"a.pdf", "b.txt", "c.zip"}));
    EXPECT_EQ(table()->numberOfRows(), 3);
}

TEST_F(RemoteFileLinksOSXTest, ADraggedLinkPromisesItsRedirectFileAndCarriesItsURLAndText) {
    // Leaving out the middle row shows that the items follow the selection and not a running
    // count: the second item has to carry link 3, not link 2.
    auto pasteboard = table()->userDragRows(kit::IndexSet{0, 2});
    auto items = pasteboard->pasteboardItems();
    ASSERT_EQ(items.size(), 2u);
    // Comparing whole vectors fixes the order of the types as well as their presence. Order
    // matters on a pasteboard, where earlier types are the preferred ones.
    EXPECT_EQ(
        items[0]->types(),
        (std::vector<std::string>{kit::kPasteboardTypeFilePromiseURL, kit::kPasteboardTypeFilePromiseContentType,
                                  kit::kPasteboardTypeFileURL, kit::kPasteboardTypeURL, kit::kPasteboardTypeString}));
    EXPECT_EQ(items[0]->stringForType(kit::kPasteboardTypeFilePromiseContentType), "com.adobe.pdf");
    EXPECT_EQ(items[0]->stringForType(kit::kPasteboardTypeURL), "https://files.example.com/l/1");
    // A program that reads plain text pastes the link.
    EXPECT_EQ(items[0]->stringForType(kit::kPasteboardTypeString), "https://files.example.com/l/1");
    EXPECT_EQ(items[1]->stringForType(kit::kPasteboardTypeString), "https://files.example.com/l/3");
    // Programs that read file URLs get the redirect page, written into the program's own folder.
    const auto fileURL = kit::URL::URLWithString(items[0]->stringForType(kit::kPasteboardTypeFileURL).value_or(""));
    ASSERT_TRUE(fileURL && fileURL->isFileURL());
    EXPECT_EQ(fileURL->lastPathComponent(), "a.pdf.html");
    // rfind with start position 0 can match only at the very beginning, so a result of 0 means
    // "starts with the temporary directory".
    EXPECT_EQ(fileURL->path().rfind(VantoraUtils::temporaryDirectory().value().path(), 0), 0u) << fileURL->path();
    EXPECT_NE(readFile(fileURL->path()).find("url=https://files.example.com/l/1"), std::string::npos);

    // Asks the list for a writer directly, apart from the drag above, because the provider's own
    // link and writing options cannot be read from pasteboard items.
    auto promise = promiseOfRow(0);
    ASSERT_TRUE(promise);
    EXPECT_EQ(promise->fileLink(), links[0]);
    // The file itself is marked as promised, to be produced when a receiver asks for it, while the
    // plain URL has no option set and is written at once.
    EXPECT_EQ(promise->writingOptionsForType(kit::kPasteboardTypeFilePromiseURL, pasteboard),
              kit::kPasteboardWritingPromised);
    EXPECT_EQ(promise->writingOptionsForType(kit::kPasteboardTypeURL, pasteboard), 0u);
}

TEST_F(RemoteFileLinksOSXTest, ALinkWithoutURLGivesNoURLOrTextAndAPromiseWithoutLinkAnswersAsThePlatform) {
    auto promise = kit::make<FilePromiseProvider>("public.data", list);
    // The link travels in the provider's user info under fileLinkKey. This one has a name but an
    // empty URL, so URL, text and file URL must all be withheld.
    promise->setUserInfo({{FilePromiseProvider::fileLinkKey, serverFileLink("lnk-9", "n.txt", "")}});
    EXPECT_FALSE(promise->pasteboardPropertyListForType(kit::kPasteboardTypeURL));
    EXPECT_FALSE(promise->pasteboardPropertyListForType(kit::kPasteboardTypeString));
    EXPECT_FALSE(promise->pasteboardPropertyListForType(kit::kPasteboardTypeFileURL));

    // With the user info emptied there is no link at all. The content type then falls back to the
    // "public.data" given to the constructor, instead of one that follows from a link's name.
    promise->setUserInfo({});
    EXPECT_FALSE(promise->pasteboardPropertyListForType(kit::kPasteboardTypeString));
    EXPECT_EQ(
        std::get<std::string>(*promise->pasteboardPropertyListForType(kit::kPasteboardTypeFilePromiseContentType)),
        "public.data");
}

TEST_F(RemoteFileLinksOSXTest, ATakenPromiseWritesTheRedirectPageWithTheIconOfTheLinkedFile) {
    const auto folder = home.root() / "Desktop";
    // The receiving folder has to exist beforehand; a promise taken into a missing folder ends in
    // an error, as a later test checks.
    std::filesystem::create_directories(folder);
    const auto written = receive(promiseOfRow(0), folder);
    ASSERT_TRUE(written);
    // The suffix is added to the full link name and does not replace its extension: "a.pdf"
    // becomes "a.pdf.html".
    EXPECT_EQ(written->path(), (folder / "a.pdf.html").string());
    const auto page = readFile(folder / "a.pdf.html");
    // One line that goes straight to the link; its fallback paragraph shows only after 1500 ms.
    EXPECT_EQ(page,
              R"(     <!DOCTYPE HTML>     <html>       <head>           <title>a.pdf</title>           )"
              R"(<meta http-equiv="refresh" content="0; url=https://files.example.com/l/1" />       </head>       )"
              R"(<body>         <p>For older browsers, click to open file at <a href="https://files.example.com/l/1">)"
              R"(https://files.example.com/l/1</a></p>       </body>       <script>         )"
              R"(document.body.style.display = "none";         setTimeout(function() { )"
              R"(document.body.style.display = "block"; }, 1500)       </script>     </html>)");
    // The file ends in .html, yet its icon must equal the one for "pdf". The icon therefore has to
    // be set on the written file itself, as the file's extension would not lead to it.
    EXPECT_EQ(kit::Workspace::sharedWorkspace()->iconForFile(written->path()),
              VNTThumbnails::shared()->iconForFileExtension("pdf"));
}

TEST_F(RemoteFileLinksOSXTest, NameAndURLAreEscapedInThePage) {
    const struct {
        std::string name;
        std::string url;
        std::string title;
        // The expected text ends with the quote that closes the content attribute, so a match also
        // proves that nothing follows the URL inside it.
        std::string refresh;
    } cases[] = {
        {"a<b&c>.pdf", "https://x.example.com/l/1", "<title>a&lt;b&amp;c&gt;.pdf</title>",
         "url=https://x.example.com/l/1\""},
        {"it's \"q\".txt", "https://x.example.com/l/1?a=1&b=2", "<title>it&#39;s &quot;q&quot;.txt</title>",
         "url=https://x.example.com/l/1?a=1&amp;b=2\""},
    };
    for (const auto& c : cases) {
        auto link = serverFileLink("lnk-x", c.name, c.url);
        // Escaping applies to the page only. The file name keeps the raw characters, so
        // "a<b&c>.pdf" gives "a<b&c>.pdf.html".
        EXPECT_EQ(VNTRemoteFileLinksOSX::redirectFileNameForFileLink(*link), c.name + ".html");
        const auto page = VNTRemoteFileLinksOSX::redirectHTMLForFileLink(*link);
        EXPECT_NE(page.find(c.title), std::string::npos) << page;
        EXPECT_NE(page.find(c.refresh), std::string::npos) << page;
        // The bracketed words must not survive in the finished page; finding one would mean that a
        // name or URL was not filled in.
        EXPECT_EQ(page.find("[url]"), std::string::npos);
        EXPECT_EQ(page.find("[name]"), std::string::npos);
    }
}

TEST_F(RemoteFileLinksOSXTest, APageThatCannotBeWrittenIsReportedToTheReceiver) {
    kit::Ref<kit::Error> failure;
    // Nothing creates "missing/folder", so writing b.txt.html there has to fail.
    EXPECT_FALSE(receive(promiseOfRow(1), home.root() / "missing" / "folder", &failure));
    // The error shows that the callback really reported a failure; after a mere timeout this
    // reference would still be null.
    EXPECT_TRUE(failure);
}

TEST_F(RemoteFileLinksOSXTest, ALinkNameThatLeadsOutOfTheReceiversFolderIsRefused) {
    auto promise = kit::make<FilePromiseProvider>("public.data", list);
    // With the suffix added, the name is "../evil.html". Joined to the folder home/in it would
    // resolve to home/evil.html, the path that is checked at the end.
    promise->setUserInfo({{FilePromiseProvider::fileLinkKey, serverFileLink("lnk-9", "../evil", "https://e/l")}});
    const auto folder = home.root() / "in";
    // Creating the folder rules out a missing directory as the cause of the error, which leaves
    // the name as the reason for the refusal.
    std::filesystem::create_directories(folder);
    kit::Ref<kit::Error> failure;
    EXPECT_FALSE(receive(promise, folder, &failure));
    EXPECT_TRUE(failure);
    EXPECT_FALSE(std::filesystem::exists(home.root() / "evil.html"));
}

TEST_F(RemoteFileLinksOSXTest, ADraggedLinkNamedLikeALocalPathOffersOnlyTheFileTheClientWrote) {
    const struct {
        std::string name;
        std::string url;
        // True when a file URL must be offered because the link is a web address, even if its name
        // looks like a path. False when the link's own URL has another scheme and no file URL may
        // be offered.
        bool page;
    } cases[] = {
        {"/home/u/.ssh/id_rsa", "https://files.example.com/l/7", true},
        {"../../etc/passwd", "https://files.example.com/l/8", true},
        {"report.pdf", "file:///home/u/.ssh/id_rsa", false},
        {"report.pdf", "javascript:alert(1)", false},
    };
    for (const auto& c : cases) {
        auto promise = kit::make<FilePromiseProvider>("public.data", list);
        promise->setUserInfo({{FilePromiseProvider::fileLinkKey, serverFileLink("lnk-p", c.name, c.url)}});
        const auto value = promise->pasteboardPropertyListForType(kit::kPasteboardTypeFileURL);
        if (!c.page) {
            // These links have a harmless name, so the refusal has to come from the scheme of the
            // URL: file: in one case and javascript: in the other.
            EXPECT_FALSE(value) << c.url;
            continue;
        }
        ASSERT_TRUE(value) << c.name;
        const auto fileURL = kit::URL::URLWithString(std::get<std::string>(*value));
        ASSERT_TRUE(fileURL) << c.name;
        // A path-like name must not decide where the offered file lies: the URL has to start with
        // the temporary directory, whatever the link is called.
        EXPECT_EQ(fileURL->path().rfind(VantoraUtils::temporaryDirectory().value().path(), 0), 0u) << fileURL->path();
        EXPECT_NE(fileURL->path(), c.name);
        // Reading the file back shows that it is the redirect page of this link and not the
        // contents of a local file that its name points to. The plain search works because these
        // URLs hold no character that the page would escape.
        EXPECT_NE(readFile(fileURL->path()).find(c.url), std::string::npos) << c.name;
    }
}

TEST_F(RemoteFileLinksOSXTest, ADraggedPlaceholderOffersNoURLOrTextOfItsLocalFile) {
    const auto path = home.root() / "being uploaded.txt";
    // The unnamed stream closes at the end of the statement, so the file is complete on disk
    // before a link object is made from its path.
    std::ofstream(path) << "local";
    auto promise = kit::make<FilePromiseProvider>("public.data", list);
    promise->setUserInfo({{FilePromiseProvider::fileLinkKey,
                           VNTFileLink::fileObjectWithLocalURL(kit::URL::fileURLWithPath(path.string()))}});
    // All three types could give away the local path in some form, so each must give no value
    // although the file exists.
    for (const auto& type : {kit::kPasteboardTypeURL, kit::kPasteboardTypeString, kit::kPasteboardTypeFileURL}) {
        EXPECT_FALSE(promise->pasteboardPropertyListForType(type)) << type;
    }
}

TEST_F(RemoteFileLinksOSXTest, APromiseOfALinkThatIsNoWebAddressWritesNothing) {
    auto promise = kit::make<FilePromiseProvider>("public.data", list);
    // The name is an ordinary one and the folder below exists, which leaves the file: address as
    // the reason for the failure.
    promise->setUserInfo({{FilePromiseProvider::fileLinkKey, serverFileLink("lnk-f", "x.txt", "file:///etc/passwd")}});
    const auto folder = home.root() / "in";
    std::filesystem::create_directories(folder);
    kit::Ref<kit::Error> failure;
    EXPECT_FALSE(receive(promise, folder, &failure));
    EXPECT_TRUE(failure);
    // An error alone would not be enough: no page may be left behind under the name that a
    // successful write would have used.
    EXPECT_FALSE(std::filesystem::exists(folder / "x.txt.html"));
}

TEST_F(RemoteFileLinksOSXTest, FilesDroppedFromAnotherApplicationAreUploadedInOrder) {
    std::vector<std::string> paths;
    for (const char* name : {"one.txt", "two.txt", "three.txt"}) {
        const auto path = home.root() / name;
        std::ofstream(path) << "bytes";
        paths.push_back(path.string());
    }
    // A pasteboard with its own name keeps the test apart from the general one, which is shared.
    auto pasteboard = kit::Pasteboard::pasteboardWithUniqueName();
    pasteboard->setPropertyList(paths, kit::kFilenamesPboardType);
    // No source is given, which makes this a drop from another application; the next test passes
    // the table as the source for the opposite case.
    auto drop = kit::make<kit::DraggingInfo>(pasteboard, pointOfRow(1), kit::kDragOperationCopy);
    EXPECT_TRUE(kit::DraggingInfo::performDrop(table(), drop));
    EXPECT_EQ(list->uploadOperations().size(), 3u);
    // The rows are checked only for presence, since the new ones stand among the three links
    // already listed. Order is checked on the upload operations below.
    auto names = visibleNames();
    for (const char* name : {"one.txt", "two.txt", "three.txt"}) {
        EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
    }
    std::vector<std::string> uploaded;
    for (const auto& upload : list->uploadOperations()) {
        // An upload without an item is recorded as "?", so the comparison fails with a readable
        // value instead of going through a null pointer.
        uploaded.push_back(upload->item() ? upload->item()->remoteItemName() : "?");
    }
    EXPECT_EQ(uploaded, (std::vector<std::string>{"one.txt", "two.txt", "three.txt"}));
}

TEST_F(RemoteFileLinksOSXTest, EveryDropGoesToTheWholeTableButOnlyDropsFromOtherApplicationsAreTaken) {
    auto pasteboard = kit::Pasteboard::pasteboardWithUniqueName();
    pasteboard->setPropertyList({(home.root() / "x.txt").string()}, kit::kFilenamesPboardType);
    // The last argument names the table itself as the source, which marks the drag as one that
    // began in this list.
    auto fromHere = kit::make<kit::DraggingInfo>(pasteboard, pointOfRow(0), kit::kDragOperationCopy, table());
    EXPECT_EQ(list->tableViewValidateDrop(table(), fromHere, 1, kit::TableViewDropOperation::Above),
              kit::kDragOperationEvery);
    // A link row dropped back on its list uploads nothing.
    EXPECT_FALSE(list->tableViewAcceptDrop(table(), fromHere, -1, kit::TableViewDropOperation::On));
    // A drag without file names is accepted and uploads nothing.
    auto empty = kit::make<kit::DraggingInfo>(kit::Pasteboard::pasteboardWithUniqueName(), pointOfRow(0),
                                              kit::kDragOperationCopy);
    // Row -1 with On is how a table view addresses a drop on the table as a whole.
    EXPECT_TRUE(list->tableViewAcceptDrop(table(), empty, -1, kit::TableViewDropOperation::On));
    // Covers both drops above: neither the refused one nor the accepted one without names may have
    // queued an upload.
    EXPECT_TRUE(list->uploadOperations().empty());
    EXPECT_EQ(visibleNames().size(), 3u);
}

TEST_F(RemoteFileLinksOSXTest, TheRowMenuHasItsFourItemsTaggedWithTheRow) {
    std::vector<kit::Ref<VNTFileLink>> shown;
    list->setShowOptions([&](const kit::Ref<VNTFileLink>& link) { shown.push_back(link); });
    auto menu = list->contextualMenuForRow(2);
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->title(), "Menu");
    const struct {
        const char* title;
        const char* action;
        bool separator;
    } expected[] = {{"Copy link", "copyFileLinkURLPathToClipboardAction:", false},
                    {"Show Options", "showFileLinkOptions:", false},
                    {"", "", true},
                    {"Delete", "deleteItemForMenuItemTag:", false}};
    // A fatal check, because the loop below reads the expected array and the menu by the same
    // index and needs exactly four entries.
    ASSERT_EQ(menu->numberOfItems(), 4);
    for (long index = 0; index < 4; ++index) {
        auto item = menu->itemAtIndex(index);
        EXPECT_EQ(item->isSeparatorItem(), expected[index].separator) << index;
        if (!expected[index].separator) {
            EXPECT_EQ(item->title(), expected[index].title);
            EXPECT_EQ(item->action(), expected[index].action);
        }
        // The tag carries the row from the menu to its actions. The separator is given it as well,
        // which is why this check stands outside the branch.
        EXPECT_EQ(item->tag(), 2);
        EXPECT_EQ(item->target(), list);
        EXPECT_EQ(item->keyEquivalent(), "");
    }
    // The row view outlines the row while its menu is open.
    EXPECT_EQ(menu->delegate(), std::dynamic_pointer_cast<kit::MenuDelegate>(table()->rowViewAtRow(2, false)));

    menu->performActionForItemAtIndex(1);
    // Comparing with a one-element vector checks both the link and that the callback ran exactly
    // once.
    EXPECT_EQ(shown, (std::vector<kit::Ref<VNTFileLink>>{visibleLink(2)}));
    // "Copy link" puts the row's link on the general pasteboard (from a background queue).
    auto general = kit::Pasteboard::generalPasteboard();
    // Cleared first, so that text left by an earlier copy cannot satisfy the wait before this copy
    // has happened.
    general->clearContents();
    menu->performActionForItemAtIndex(0);
    EXPECT_TRUE(kit::RunLoop::current()->runUntil(
        [&] { return general->stringForType(kit::kPasteboardTypeString) == visibleLink(2)->url()->absoluteString(); },
        kit::Clock::now() + std::chrono::seconds(10)));

    // With three links the valid rows are 0 to 2, so -1 and 3 are the nearest values outside on
    // either side.
    for (long row : {-1L, 3L}) {
        EXPECT_FALSE(list->contextualMenuForRow(row)) << row;
        EXPECT_FALSE(list->contextualDeleteMenuForRow(row)) << row;
    }
    // This link has the name and URL of row 0 but is a separate object that was not put in the
    // list. Equal contents are not enough to get a menu.
    EXPECT_FALSE(list->contextualMenuForFileLink(serverFileLink("lnk-1", "a.pdf", "https://files.example.com/l/1")));
}

TEST_F(RemoteFileLinksOSXTest, TheDeleteMenuRemovesTheLinkOfItsRow) {
    auto menu = list->contextualDeleteMenuForRow(0);
    ASSERT_TRUE(menu);
    ASSERT_EQ(menu->numberOfItems(), 1);
    EXPECT_EQ(menu->itemAtIndex(0)->title(), "Delete FileLink");
    EXPECT_EQ(menu->itemAtIndex(0)->tag(), 0);
    // Taken before the deletion, because afterwards row 0 stands for a different link.
    const auto removed = visibleLink(0);
    menu->performActionForItemAtIndex(0);
    drainMainRunLoop();
    // The removal is queued; the row is gone from the list while it runs.
    const auto names = visibleNames();
    EXPECT_EQ(std::find(names.begin(), names.end(), removed->name()), names.end());
}

TEST_F(RemoteFileLinksOSXTest, AContextClickGivesTheMenuOfTheRowUnderTheMouseAndNoneOutsideTheRows) {
    auto click = [&](kit::Point at) {
        // Sends the right click through the table's own menuForEvent, so the row is worked out
        // from the mouse position and not passed in by the test.
        return table()->menuForEvent(kit::Event::mouseEvent(kit::EventType::RightMouseDown, window, {at}));
    };
    auto menu = click(pointOfRow(1));
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->itemAtIndex(0)->tag(), 1);
    EXPECT_FALSE(click(pointBelowRows()));
}

TEST_F(RemoteFileLinksOSXTest, RowControlsPopUpTheirRowsMenusAndOpenTheOptions) {
    std::vector<kit::Ref<VNTFileLink>> shown;
    list->setShowOptions([&](const kit::Ref<VNTFileLink>& link) { shown.push_back(link); });
    auto cell = table()->viewAtColumn(0, 1, true);
    ASSERT_TRUE(cell);
    kit::Ref<kit::Button> options, more;
    // The controls are found by their action, wherever they sit in the cell, so a change of layout
    // does not break the search while a renamed action does.
    VantoraUtils::enumerateDescendantsWithClass<kit::Button>(cell, [&](const kit::Ref<kit::Button>& button, bool&) {
        if (button->action() == "showFileLinkOptionsForButton:") {
            options = button;
        } else if (button->action() == "showPopUpMenu:") {
            more = button;
        }
    });
    ASSERT_TRUE(options && more);
    options->performClick(nullptr);
    EXPECT_EQ(shown, (std::vector<kit::Ref<VNTFileLink>>{visibleLink(1)}));

    kit::Ref<kit::Menu> opened;
    // The handler takes the place of interactive tracking: it keeps the menu that was opened and
    // returns no index, so no item is chosen and the click returns.
    kit::Menu::setTrackingHandler([&](const kit::Ref<kit::Menu>& menu) {
        opened = menu;
        return std::optional<long>();
    });
    more->performClick(nullptr);
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->itemAtIndex(0)->tag(), 1);
    ASSERT_TRUE(opened->lastPopUp());
    // A frame's origin is given in the coordinates of the superview. The menu therefore has to pop
    // up in the superview for the two location checks below to mean the button's corner.
    EXPECT_EQ(opened->lastPopUp()->view.lock(), more->superview());
    EXPECT_EQ(opened->lastPopUp()->location.x, more->frame().origin.x);
    EXPECT_EQ(opened->lastPopUp()->location.y, more->frame().origin.y);
    EXPECT_FALSE(opened->lastPopUp()->positioningItem.lock());
}

}  // namespace
