/*
 * Checks the main view against a real operation queue, account and menu set, mostly by reading its
 * outlets after a change. Queues begin suspended, so the effect of each added task can be seen
 * before the task runs. Tests of permissions load client info from the local server, and tests of
 * lists look at task names and do not transfer files. Account, badge, application menu and URL
 * opener are shared by the process, so a test sets what it relies on.
 */
#include <string>
#include <vector>

#include "Common/API/Message/VNTMessagesViewController.h"
#include "Desktop/FileLinks/VNTFileLinksViewControllerOSX.h"
#include "Framework/VNTTargetOperation.h"
#include "Framework/VNTDockBadgeTag.h"
#include "MainViewTestSupport.h"
#include "Utilities/VNTStringToken.h"
#include "appkit/Application.h"
#include "appkit/Event.h"
#include "appkit/MenuItem.h"
#include "appkit/OpenPanel.h"
#include "appkit/StoryboardSegue.h"
#include "appkit/Window.h"
#include "foundation/Clock.h"
#include "foundation/RunLoop.h"
#include "services/Workspace.h"

namespace {

using nlohmann::json;

// Makes a task whose status text is the given string, so the status line can be compared with it
// literally. Only a task made with badged set carries the tag that the dock badge counts.
kit::Ref<VNTTargetOperation> task(const std::string& text, bool badged) {
    auto operation = kit::make<VNTTargetOperation>();
    operation->setMessage(VNTStringToken::tokenWithID(text, text, text + " x%lu"));
    if (badged) {
        operation->setTags({kVNTDockBadgeTag});
    }
    return operation;
}

std::string badge() { return kit::Application::shared()->dockTile()->badgeLabel(); }

TEST_F(MainViewTest, ServerFieldShowsTheHostLinkedToTheWholeAddress) {
    struct Case {
        std::string address;
        std::string shown;
    };
    for (const Case& c : {Case{"https://files.example.com:8443/api/v1", "files.example.com"},
                          Case{"http://10.0.0.7/api", "10.0.0.7"}, Case{"", ""}, Case{"not an address", ""}}) {
        SCOPED_TRACE(c.address);
        // Set before the view is made, because the field takes its text from the account while the
        // view loads.
        VNTAccount::shared()->setServerPath(c.address);
        auto main = makeMainView();
        auto field = main->serverPathTextField();
        EXPECT_EQ(field->stringValue(), c.shown);
        EXPECT_EQ(main->serverPath().value_or(""), c.shown);
        if (c.shown.empty()) {
            continue;
        }
        EXPECT_EQ(field->hyperlinkAttribute(), VNTMainViewController::kLinkAttributeName);
        // Receives the stretch of text over which the attributes at index 0 stay the same. A link
        // on only part of the host would give a run shorter than the text.
        kit::Range run;
        auto attributes = field->attributedStringValue().attributesAtIndex(0, &run);
        EXPECT_EQ(run.length, field->attributedStringValue().length()) << "the whole text is the link";
        ASSERT_TRUE(attributes.count(VNTMainViewController::kLinkAttributeName));
        EXPECT_EQ(std::get<kit::URL>(attributes.at(VNTMainViewController::kLinkAttributeName)).absoluteString(),
                  c.address);
        // It looks like a link: the link colour, underlined.
        ASSERT_TRUE(attributes.count(kit::kForegroundColorAttributeName));
        EXPECT_EQ(std::get<kit::Color>(attributes.at(kit::kForegroundColorAttributeName)).name(), "linkColor");
        EXPECT_TRUE(attributes.count(kit::kUnderlineStyleAttributeName));
    }
}

TEST_F(MainViewTest, ServerFieldKeepsTheStyleOfItsTextAndOpensTheAddressWhenClicked) {
    VNTAccount::shared()->setServerPath("https://old.example.com/api");
    auto main = makeMainView();
    auto field = main->serverPathTextField();
    // The text is recoloured after the first load, which stands for a style chosen in the
    // interface file. The update must change the host and the link but keep the blue, rather than
    // apply the default link colour.
    auto styled = field->attributedStringValue();
    styled.addAttribute(kit::kForegroundColorAttributeName, kit::Color::blue(), styled.fullRange());
    field->setAttributedStringValue(styled);

    VNTAccount::shared()->setServerPath("https://files.example.com/api/v1");
    main->updateServerInfo();
    auto attributes = field->attributedStringValue().attributesAtIndex(0);
    EXPECT_EQ(field->stringValue(), "files.example.com");
    ASSERT_TRUE(attributes.count(kit::kForegroundColorAttributeName));
    EXPECT_EQ(std::get<kit::Color>(attributes.at(kit::kForegroundColorAttributeName)), kit::Color::blue());

    // The opener records addresses instead of starting a browser. It refers to this local list, so
    // it has to be removed before the test ends.
    std::vector<std::string> opened;
    kit::Workspace::sharedWorkspace()->setURLOpener([&](const kit::URL& url) {
        opened.push_back(url.absoluteString());
        return true;
    });
    auto window = kit::Window::windowWithContentViewController(main);
    window->makeKeyAndOrderFront();
    window->resetCursorRects();
    // A point on the third character of the host, in the field's top-down coordinates.
    const kit::Point onHost = field->convertPointToView({2 + 2 + 6.5 * 2.5, 8}, nullptr);
    // The horizontal position is 2 + 2 + 6.5 * 2.5 = 20.25. With characters 6.5 wide after the
    // first 4 units, the third one spans 17 to 23.5, so the point falls in its middle. Press and
    // release share the point and together make the click.
    window->sendEvent(kit::Event::mouseEvent(kit::EventType::LeftMouseDown, window, {onHost}));
    window->sendEvent(kit::Event::mouseEvent(kit::EventType::LeftMouseUp, window, {onHost}));
    kit::Workspace::sharedWorkspace()->setURLOpener(nullptr);
    // The click opens the full address of the second account setting, not the displayed host and
    // not the address the view was loaded with.
    EXPECT_EQ(opened, (std::vector<std::string>{"https://files.example.com/api/v1"}));
}

TEST_F(MainViewTest, TasksDriveTheSpinnerTheServerFieldTheStatusLineAndTheBadge) {
    VNTAccount::shared()->setServerPath("https://files.example.com/api");
    // The view's queue is suspended, so the tasks added below pile up and each intermediate state
    // can be checked.
    auto main = makeMainView();
    auto queue = main->operationQueue();
    auto spinner = main->progressIndicatorOperations();
    auto field = main->serverPathTextField();
    auto reload = main->buttonReload();
    auto status = main->textFieldOperationMessage();
    EXPECT_EQ(status->stringValue(), "");

    // The first task takes the queue from empty to busy, which starts the spinner and hides the
    // field and the reload button.
    queue->addOperation(task("Uploading a.txt", true));
    EXPECT_TRUE(spinner->isAnimating());
    EXPECT_TRUE(field->isHidden());
    EXPECT_TRUE(reload->isHidden());
    EXPECT_EQ(status->stringValue(), "Uploading a.txt");
    EXPECT_EQ(badge(), "1");

    // A second task leaves spinner, field and button as they are; the badge counts the
    // tagged tasks only.
    field->setHidden(false);
    // The spinner is stopped and the field shown by hand, against what a busy queue would set. If
    // the second task made the view set them again, the two checks after it would fail.
    spinner->stopAnimation();
    queue->addOperation(task("Loading", false));
    EXPECT_FALSE(field->isHidden());
    EXPECT_FALSE(spinner->isAnimating());
    EXPECT_EQ(status->stringValue(), "Uploading a.txt and Loading");
    EXPECT_EQ(badge(), "1");
    // Three tasks are now queued and two of them carry the tag, so the badge reads 2 and not 3.
    queue->addOperation(task("Sending", true));
    EXPECT_EQ(badge(), "2");

    // The last task to end empties the queue: spinner off, field and button back, no badge.
    queue->setSuspended(false);
    queue->runLoopUntilFinished();
    // Waits on the run loop because the view may follow the queue's last change a little later
    // than the queue itself finishes. After ten seconds the wait gives up and the test fails.
    ASSERT_TRUE(kit::RunLoop::current()->runUntil(
        // The spinner and the field are already as the end leaves them; the reload button is
        // the one that comes back only with the last change of the queue.
        [&] { return queue->operations().empty() && !reload->isHidden(); },
        kit::Clock::now() + std::chrono::seconds(10)));
    EXPECT_FALSE(spinner->isAnimating());
    EXPECT_FALSE(field->isHidden());
    EXPECT_EQ(status->stringValue(), "");
    EXPECT_EQ(badge(), "");
}

TEST_F(MainViewTest, ChangesOfAnotherQueueLeaveTheViewAlone) {
    auto main = makeMainView();
    auto other = kit::make<VNTTargetOperationQueue>();
    other->setSuspended(true);
    // Registered with the fixture so that TearDown cancels the task and resumes the queue, as it
    // does for the view's own.
    queues_.push_back(other);
    other->addOperation(task("Uploading b.txt", true));
    EXPECT_FALSE(main->progressIndicatorOperations()->isAnimating());
    EXPECT_EQ(main->textFieldOperationMessage()->stringValue(), "");
    EXPECT_EQ(badge(), "");
}

// The view is made before the sign-in, so the buttons must be switched on by the arrival of the
// client info and not by a fresh load of the view.
TEST_F(MainViewTest, NewMessageAndTheTaskButtonsWaitForTheClientInfo) {
    startServer();
    auto main = makeMainView();
    auto menu = kit::make<kit::Menu>();
    auto newMessageItem = menu->addItemWithTitle("New Message", "newMessage:");
    // With the main view as explicit target, updating the menu asks that view whether the item may
    // be used.
    newMessageItem->setTarget(main);
    auto uploadItem = menu->addItemWithTitle("Upload", "uploadFiles:");
    uploadItem->setTarget(main);

    menu->update();
    EXPECT_FALSE(newMessageItem->isEnabled());
    // The menu item is usable while the Upload button is still off: the item does not wait for the
    // client info as New Message does.
    EXPECT_TRUE(uploadItem->isEnabled());
    for (const auto& button : {main->buttonUpload(), main->buttonNewMessage(), main->buttonFileRequest()}) {
        EXPECT_FALSE(button->isEnabled());
    }

    signInAndLoadClientInfo();
    menu->update();
    EXPECT_TRUE(newMessageItem->isEnabled());
    for (const auto& button : {main->buttonUpload(), main->buttonNewMessage(), main->buttonFileRequest()}) {
        EXPECT_TRUE(button->isEnabled());
    }
    EXPECT_TRUE(main->buttonReload()->isEnabled());
}

TEST_F(MainViewTest, UploadAsksForFilesOnlyWhenTheAccountMayUseFileLinks) {
    struct Case {
        const char* name;
        bool allowed;
        kit::ModalResponse response;
        std::vector<std::string> queued;
    };
    // Two files, so an accepted panel queues two uploads, one for each. The cancelled case returns
    // the same two files, which shows that the response decides and not the list of files.
    const std::vector<kit::URL> chosen{kit::URL::fileURLWithPath("/tmp/a.txt"),
                                       kit::URL::fileURLWithPath("/tmp/b.pdf")};
    for (const Case& c : {Case{"allowed, chosen", true, kit::kModalResponseOK, {"Upload", "Upload"}},
                          Case{"allowed, cancelled", true, kit::kModalResponseCancel, {}},
                          Case{"refused", false, kit::kModalResponseOK, {}}}) {
        SCOPED_TRACE(c.name);
        // Every case gets a new server with its own permission. The log-out that follows clears
        // the previous session, so that the client info is loaded again for this case.
        startServer({{"can_use_filelinks", c.allowed}});
        VNTApi::shared()->logOut();
        signInAndLoadClientInfo();
        // The recorded panels belong to the fixture and outlast a case, unlike the main view with
        // its recorded errors, which is made anew.
        panels.clear();
        panelAnswer = {c.response, chosen};
        auto main = makeMainView();
        auto fileLinks = kit::make<VNTFileLinksViewControllerOSX>();
        auto list = makeWaitingList();
        fileLinks->setRemoteList(list);
        main->setMyFilesTableViewController(fileLinks);

        main->uploadFiles(nullptr);
        EXPECT_EQ(queuedNames(list), c.queued);
        // A refused account sees the error with code 1100 and no panel at all, so the permission
        // is checked before files are asked for.
        if (!c.allowed) {
            EXPECT_TRUE(panels.empty());
            ASSERT_EQ(main->presented.size(), 1u);
            EXPECT_EQ(main->presented[0]->code(), 1100);
        } else {
            EXPECT_TRUE(main->presented.empty());
            ASSERT_EQ(panels.size(), 1u);
            // The provider receives panels by their base type; the cast proves that an open panel
            // was used and gives access to its file and directory options.
            auto panel = std::dynamic_pointer_cast<kit::OpenPanel>(panels[0]);
            ASSERT_TRUE(panel);
            EXPECT_TRUE(panel->canChooseFiles());
            EXPECT_FALSE(panel->canChooseDirectories());
            EXPECT_TRUE(panel->allowsMultipleSelection());
            EXPECT_EQ(panel->message(), "Select one or more files to send");
            EXPECT_EQ(panel->prompt(), "Upload");
        }
        server_->stop();
    }
}

// The account is signed in and its client info loaded, so the missing list is what stops both
// actions. They end quietly, with neither a panel nor an error.
TEST_F(MainViewTest, ListActionsWithoutAFileLinkListDoNothing) {
    startServer();
    signInAndLoadClientInfo();
    auto main = makeMainView();
    main->uploadFiles(nullptr);
    main->reloadFileLinks(nullptr);
    EXPECT_TRUE(panels.empty());
    EXPECT_TRUE(main->presented.empty());
    EXPECT_EQ(main->activeRemoteListController(), nullptr);
}

// Both lists are checked in every case, so a reload sent to both, or to neither, fails as well. A
// tab whose controller has no list falls back to the file links, just as having no tabs does.
TEST_F(MainViewTest, ReloadGoesToTheActiveTabsListElseToTheFileLinks) {
    enum class Active { NoTabs, MessageList, PlainView };
    struct Case {
        const char* name;
        Active active;
        bool fileLinksReloaded;
    };
    for (const Case& c : {Case{"no tabs", Active::NoTabs, true}, Case{"messages tab", Active::MessageList, false},
                          Case{"a tab without a list", Active::PlainView, true}}) {
        SCOPED_TRACE(c.name);
        auto main = makeMainView();
        auto fileLinks = kit::make<VNTFileLinksViewControllerOSX>();
        auto fileLinkList = makeWaitingList();
        fileLinks->setRemoteList(fileLinkList);
        main->setMyFilesTableViewController(fileLinks);
        auto messages = kit::make<VNTMessagesViewController>();
        auto messageList = makeWaitingList();
        messages->setRemoteList(messageList);
        if (c.active != Active::NoTabs) {
            auto tabs = kit::make<VNTTabViewController>();
            // The first branch is converted to the base controller type because the two branches
            // make different classes and the conditional needs one common type.
            tabs->setActiveController(c.active == Active::MessageList ? kit::Ref<kit::ViewController>(messages)
                                                                      : kit::make<VNTViewController>());
            main->setTabsController(tabs);
        }

        main->reloadFileLinks(nullptr);
        EXPECT_EQ(queuedNames(fileLinkList).size(), c.fileLinksReloaded ? 1u : 0u);
        EXPECT_EQ(queuedNames(messageList).size(), c.fileLinksReloaded ? 0u : 1u);
        EXPECT_EQ(queuedNames(c.fileLinksReloaded ? fileLinkList : messageList), (std::vector<std::string>{"Load"}));
    }
}

// The segues are passed in by hand, in the order container first and tab content second. The last
// one has the tab controller as its source, yet its messages list must still end up under the main
// view.
TEST_F(MainViewTest, EmbeddedListsAndTabsArriveThroughSegues) {
    auto main = makeMainView();
    auto fileLinks = kit::make<VNTFileLinksViewControllerOSX>();
    auto tabs = kit::make<VNTTabViewController>();
    auto messages = kit::make<VNTMessagesViewController>();
    main->appearingSegue(kit::make<kit::StoryboardSegue>("embedFileLinks", main, fileLinks));
    main->appearingSegue(kit::make<kit::StoryboardSegue>("embedTabs", main, tabs));
    // The tab container's own segue climbs to the main view through the segue chain.
    main->appearingSegue(kit::make<kit::StoryboardSegue>("inbox", tabs, messages));

    EXPECT_EQ(main->myFilesTableViewController(), fileLinks);
    EXPECT_EQ(main->tabsController(), tabs);
    // Both lists run their tasks on the main view's queue, whose status line shows them.
    EXPECT_EQ(fileLinks->parentTargetViewController(), main);
    EXPECT_EQ(messages->parentTargetViewController(), main);
    // Compares the queue objects themselves: sharing one queue is what lets the main view's
    // spinner and status line follow the tasks of both lists.
    EXPECT_EQ(fileLinks->operationQueue(), main->operationQueue());
    EXPECT_EQ(messages->operationQueue(), main->operationQueue());
}

// The main view becomes the window's delegate when the window is shown, and in that role it turns
// down the close request. The delegate is checked first, since otherwise the window might stay
// open for another reason.
TEST_F(MainViewTest, TheCloseControlLeavesTheWindowOpen) {
    auto main = makeMainView();
    auto window = kit::Window::windowWithContentViewController(main);
    window->makeKeyAndOrderFront();
    EXPECT_EQ(window->delegate(), main);
    window->performClose();
    EXPECT_TRUE(window->isVisible());
}

TEST_F(MainViewTest, AWindowWithADelegateOfItsOwnKeepsIt) {
    class Keeper : public kit::WindowDelegate {};
    auto keeper = std::make_shared<Keeper>();
    auto main = makeMainView();
    auto window = kit::Window::windowWithContentViewController(main);
    // The delegate is set before the window is shown. The main view takes that place only when it
    // is free, so the keeper must still be there afterwards.
    window->setDelegate(keeper);
    window->makeKeyAndOrderFront();
    EXPECT_EQ(window->delegate(), keeper);
}

// The two actions look alike but open different menus: one belongs to the view, the other is the
// application's main menu. Each must appear at the button that was passed as the sender.
TEST_F(MainViewTest, MenuButtonsPopTheirMenusUpAtTheSender) {
    auto main = makeMainView();
    auto window = kit::Window::windowWithContentViewController(main);
    window->makeKeyAndOrderFront();
    auto viewMenu = kit::make<kit::Menu>();
    viewMenu->addItemWithTitle("Preferences", "showPreferences:");
    main->setPopUpMenu(viewMenu);
    auto applicationMenu = kit::make<kit::Menu>();
    applicationMenu->addItemWithTitle("Quit", "quit:");
    kit::Application::shared()->setMainMenu(applicationMenu);
    auto button = main->buttonShowMainMenu();

    main->showPopUpMenu(button);
    EXPECT_EQ(kit::Menu::trackingMenu(), viewMenu);
    ASSERT_TRUE(viewMenu->lastPopUp());
    // The pop-up record holds its view weakly, so it is locked before the comparison; a view that
    // no longer exists would give null and fail the check.
    EXPECT_EQ(viewMenu->lastPopUp()->view.lock(), button);
    // Tracking ends here so that the next check of the tracked menu can only be met by the
    // application menu.
    viewMenu->cancelTracking();

    main->showApplicationMenu(button);
    EXPECT_EQ(kit::Menu::trackingMenu(), applicationMenu);
    EXPECT_EQ(applicationMenu->lastPopUp()->view.lock(), button);
    applicationMenu->cancelTracking();
}

}  // namespace
