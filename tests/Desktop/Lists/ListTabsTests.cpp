/*
 * Checks how the tabs switch between file links, inbox and sent messages, and how a message is
 * opened from its list. Each test builds its controllers from scenes registered in SetUp, then
 * clicks tab buttons or sends mouse events and looks at the active controller, its list or the
 * scene that was opened. List storages are shared objects that outlast a test, so TearDown empties
 * them. Message lists made by makeMessages() get the suspended queue, which TearDown must cancel
 * and resume before it can wait for it to empty.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "Common/API/FileLink/VNTFileLinksSharedStorage.h"
#include "Common/API/Message/VNTInbox.h"
#include "Common/API/Message/VNTInboxMessagesSharedStorage.h"
#include "Common/API/Message/VNTMessage.h"
#include "Common/API/Message/VNTMessageListOperation.h"
#include "Common/API/Message/VNTSent.h"
#include "Common/API/Message/VNTSentMessagesSharedStorage.h"
#include "Desktop/Compose/VNTMessageComposeControllerOSX.h"
#include "Desktop/FileLinks/VNTFileLinksViewControllerOSX.h"
#include "Desktop/Lists/VNTMessageShowSegue.h"
#include "Desktop/Lists/VNTMessageShowSegueSender.h"
#include "Desktop/Lists/VNTMessagesViewControllerOSX.h"
#include "Desktop/Lists/VNTTabsControllerOSX.h"
#include "Framework/VNTTargetOperationQueue.h"
#include "ScopedTemporaryHome.h"
#include "appkit/Event.h"
#include "appkit/Storyboard.h"
#include "appkit/Window.h"
#include "foundation/Clock.h"
#include "foundation/RunLoop.h"

namespace {

// Bundle and storyboard name together are the key under which scenes are registered, looked up
// and, in TearDown, removed again.
constexpr const char* kBundle = "com.vantora.tests.lists";
constexpr const char* kStoryboard = "Lists";
constexpr const char* kShowScene = "MessageShown";

// The scene a message opens in: it keeps what the opening segue was prepared with.
class MessageShownController : public kit::ViewController {
public:
    using kit::ViewController::ViewController;
    void prepareForSegue(const kit::Ref<kit::StoryboardSegue>& segue, const kit::Ref<kit::Object>& sender) override {
        // The segue holds this controller: only what it is, not the segue itself, is kept.
        segues.push_back({segue->identifier(), std::dynamic_pointer_cast<VNTMessageShowSegue>(segue) != nullptr});
        // A sender of another class is stored as null, not skipped, so that entry i of senders and
        // entry i of segues belong to the same call.
        senders.push_back(std::dynamic_pointer_cast<VNTMessageShowSegueSender>(sender));
    }
    struct Segue {
        std::string identifier;
        bool isShowSegue;
    };
    std::vector<Segue> segues;
    std::vector<kit::Ref<VNTMessageShowSegueSender>> senders;
};

void drainMainRunLoop() {
    // Work run by one pass may post more, so draining repeats until a pass reports nothing left.
    // The limit of 100 passes keeps work that reposts itself from hanging the test.
    for (int pass = 0; pass < 100 && kit::RunLoop::current()->drain(); ++pass) {
    }
}

// The tabs of the lists with the scenes they lead to, in a fresh home; the tasks of the
// lists wait on a suspended queue, so nothing reaches a server.
class ListTabsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Names kShowScene as the scene that messages open in; the scene itself is registered
        // next, with a recording controller behind it.
        VNTTabsControllerOSX::registerScene(kBundle, kStoryboard, kShowScene);
        // The factory captures the fixture and stores each controller it makes in shown. A
        // non-null shown therefore means that the scene was opened, and the registration must not
        // outlive the fixture, which TearDown sees to.
        kit::Storyboard::registerScene(kBundle, kStoryboard, kShowScene, [this](const kit::Ref<kit::StoryboardScene>&) {
            shown = kit::make<MessageShownController>(kit::fromInterfaceFile);
            // The plain view stands in for an interface file, so the controller can be displayed
            // without one.
            shown->setViewLoader([](kit::ViewController&) { return kit::make<kit::View>(kit::Rect{0, 0, 200, 200}); });
            return shown;
        });
        queue->setSuspended(true);
    }
    void TearDown() override {
        // Windows outlast the test that opened them, so they are taken off the screen here; the
        // compose test looks through all visible windows.
        for (const auto& window : kit::Window::windows()) {
            window->orderOut();
        }
        // Cancelling has to come before resuming: once the queue runs again, tasks still waiting
        // would otherwise start their real work.
        queue->cancelAllOperations();
        // A suspended queue starts nothing, not even cancelled operations, so it would not empty
        // during the wait below.
        queue->setSuspended(false);
        EXPECT_TRUE(kit::RunLoop::current()->runUntil([&] { return queue->operations().empty(); },
                                                      kit::Clock::now() + std::chrono::seconds(30)));
        // Finished operations may have posted work to the main loop. It is run now, before the
        // scenes and the stored items are taken away.
        drainMainRunLoop();
        kit::Storyboard::unregisterStoryboard(kBundle, kStoryboard);
        for (const auto& storage : std::vector<kit::Ref<VNTRemoteListSharedStorage>>{
                 VNTFileLinksSharedStorage::shared(), VNTInboxMessagesSharedStorage::shared(),
                 VNTSentMessagesSharedStorage::shared()}) {
            // The shared storages live as long as the process. Without this reset the items of one
            // test would show up in the lists of the next.
            storage->setItems(std::nullopt);
        }
    }

    kit::Ref<VNTTabsControllerOSX> makeTabs() {
        auto tabs = std::dynamic_pointer_cast<VNTTabsControllerOSX>(
            kit::Storyboard::storyboardWithName(kStoryboard, kBundle)
                ->instantiateControllerWithIdentifier(VNTTabsControllerOSX::kSceneIdentifier));
        // Not a fatal assertion, because GoogleTest allows those only in functions that return
        // void. Callers get the null and assert on it themselves.
        EXPECT_TRUE(tabs);
        return tabs;
    }
    // A message-list view made from its scene, its tasks on the suspended queue.
    kit::Ref<VNTMessagesViewControllerOSX> makeMessages() {
        auto messages = std::dynamic_pointer_cast<VNTMessagesViewControllerOSX>(
            kit::Storyboard::storyboardWithName(kStoryboard, kBundle)
                ->instantiateControllerWithIdentifier(VNTTabsControllerOSX::kInboxScene));
        EXPECT_TRUE(messages);
        if (messages) {
            // Set before any caller asks for the view, so that loading started by the view already
            // lands on the suspended queue.
            messages->setOperationQueue(queue);
        }
        return messages;
    }
    // The tab buttons, in order.
    static std::vector<kit::Ref<kit::Button>> tabButtons(const kit::Ref<VNTTabsControllerOSX>& tabs) {
        std::vector<kit::Ref<kit::Button>> buttons;
        // Follows the order of the subviews and skips those that are not tabs. The tests rely on
        // the result: 0 is file links, 1 is inbox and 2 is sent.
        for (const auto& subview : tabs->view()->subviews()) {
            if (auto tab = std::dynamic_pointer_cast<VNTTabView>(subview)) {
                buttons.push_back(tab->button());
            }
        }
        return buttons;
    }

    ScopedTemporaryHome home;
    kit::Ref<VNTTargetOperationQueue> queue = kit::make<VNTTargetOperationQueue>();
    kit::Ref<MessageShownController> shown;
};

TEST_F(ListTabsTest, TheFileLinksTabIsShownFirstWithTheSharedFileLinkStorage) {
    auto tabs = makeTabs();
    ASSERT_TRUE(tabs);
    // Called for its effect: loading the view is what brings up the first tab.
    tabs->view();
    auto fileLinks = std::dynamic_pointer_cast<VNTFileLinksViewControllerOSX>(tabs->activeController());
    ASSERT_TRUE(fileLinks);
    EXPECT_EQ(fileLinks->remoteList()->cacheStorage(), VNTFileLinksSharedStorage::shared());
    EXPECT_EQ(fileLinks->view()->superview(), tabs->containerView());
    EXPECT_EQ(tabs->fileLinks(), tabButtons(tabs).front());
    EXPECT_TRUE(tabs->activeTab()->selected());
}

TEST_F(ListTabsTest, EverySwitchSetsTheLoadTheStorageAndTheStatusTextOfItsMessageList) {
    auto tabs = makeTabs();
    ASSERT_TRUE(tabs);
    const auto buttons = tabButtons(tabs);
    // The steps below index this vector with 0, 1 and 2, so a missing button has to end the test
    // here.
    ASSERT_EQ(buttons.size(), 3u);
    // One row per click, with what the list must hold afterwards. Inbox comes twice, before and
    // after Sent, so that settings left over from the other list would be noticed.
    const struct {
        std::size_t tab;
        VNTMessageList::Class loadClass;
        kit::Ref<VNTRemoteListSharedStorage> storage;
        std::string tokenID;
        std::string text;
    } switches[] = {
        {1, &VNTMessageList::newWithLimit<VNTInbox>, VNTInboxMessagesSharedStorage::shared(), "MessagesLoad",
         "Downloading Inbox messages"},
        {2, &VNTMessageList::newWithLimit<VNTSent>, VNTSentMessagesSharedStorage::shared(), "SentLoad",
         "Downloading Sent messages"},
        {1, &VNTMessageList::newWithLimit<VNTInbox>, VNTInboxMessagesSharedStorage::shared(), "MessagesLoad",
         "Downloading Inbox messages"},
    };
    for (const auto& step : switches) {
        buttons[step.tab]->performClick(nullptr);
        auto messages = std::dynamic_pointer_cast<VNTMessagesViewControllerOSX>(tabs->activeController());
        ASSERT_TRUE(messages) << step.tab;
        auto list = messages->remoteList();
        auto load = std::dynamic_pointer_cast<VNTMessageListOperation>(list->loadOperation());
        ASSERT_TRUE(load);
        // The load class is a pointer to a function template instance, so comparing pointers tells
        // whether inbox or sent messages would be loaded.
        EXPECT_EQ(load->loadClass(), step.loadClass) << step.tab;
        EXPECT_EQ(list->cacheStorage(), step.storage) << step.tab;
        ASSERT_TRUE(load->message());
        EXPECT_EQ(load->message()->tokenID(), step.tokenID);
        EXPECT_EQ(load->message()->string(), step.text);
        // The text has to stay the same for three tokens, which means that no number is worked
        // into it.
        EXPECT_EQ(load->message()->stringForNumberOfTokens(3), step.text);
        EXPECT_EQ(tabs->activeTab()->button(), buttons[step.tab]);
    }
    // Back on the file links, the file-link list takes the shared file-link storage again.
    buttons[0]->performClick(nullptr);
    auto fileLinks = std::dynamic_pointer_cast<VNTFileLinksViewControllerOSX>(tabs->activeController());
    ASSERT_TRUE(fileLinks);
    EXPECT_EQ(fileLinks->remoteList()->cacheStorage(), VNTFileLinksSharedStorage::shared());
}

TEST_F(ListTabsTest, ADoubleClickOrARowsShowControlOpensTheMessageWithItsRowAndNothingOutsideTheRows) {
    auto messages = makeMessages();
    ASSERT_TRUE(messages);
    // Mouse events are sent to a window, which passes them on to the view at that point, so the
    // list's view needs a real one.
    auto window = kit::make<kit::Window>(kit::Rect{0, 0, 320, 400});
    window->contentView()->addSubview(messages->view());
    window->makeKeyAndOrderFront();
    auto list = messages->remoteList();
    const auto message = VNTMessage::messageWithDictionary(
        {{"id", "msg-1"}, {"subject", "Hello"}, {"sender", "ann@example.com"}, {"size", 10}});
    list->appendItem(message);
    // The table learns of the new item through the main loop; the row count is only right after
    // draining.
    drainMainRunLoop();
    auto table = messages->tableView();
    ASSERT_EQ(table->numberOfRows(), 1);

    const auto rect = table->rectOfRow(0);
    // Gives a point two units inside the row's right edge at the height asked for. Converting to a
    // null view yields window coordinates, which mouse events use.
    auto at = [&](double y) { return table->convertPointToView({rect.origin.x + rect.size.width - 2, y}, nullptr); };
    // The final 2 is the click count. The point lies 30 units below the only row, so this double
    // click must open nothing.
    window->sendEvent(kit::Event::mouseEvent(kit::EventType::LeftMouseDown, window,
                                             {at(rect.origin.y + rect.size.height + 30), 0, 2}));
    EXPECT_FALSE(shown);
    window->sendEvent(kit::Event::mouseEvent(kit::EventType::LeftMouseDown, window,
                                             {at(rect.origin.y + rect.size.height / 2), 0, 2}));
    ASSERT_TRUE(shown);
    ASSERT_EQ(shown->senders.size(), 1u);
    EXPECT_TRUE(shown->segues[0].isShowSegue);
    EXPECT_EQ(shown->segues[0].identifier, "VNTMessageShowSegue");
    auto sender = shown->senders[0];
    ASSERT_TRUE(sender);
    EXPECT_EQ(sender->objectForKey(VNTMessageShowSegueMessageKey), message);
    // A double click names the row's cell as the sender, while the Show control further down names
    // itself.
    EXPECT_EQ(sender->objectForKey(VNTMessageShowSegueSenderKey), table->viewAtColumn(0, 0, false));

    // The row's Show control.
    kit::Ref<kit::Button> show;
    for (const auto& subview : table->viewAtColumn(0, 0, false)->subviews()) {
        if (auto button = std::dynamic_pointer_cast<kit::Button>(subview);
            button && button->action() == "showMessageAction:") {
            show = button;
        }
    }
    ASSERT_TRUE(show);
    // Cleared so that the next check can be met only by a controller made for the button's click.
    shown.reset();
    show->performClick(nullptr);
    ASSERT_TRUE(shown);
    ASSERT_EQ(shown->senders.size(), 1u);
    EXPECT_EQ(shown->senders[0]->objectForKey(VNTMessageShowSegueMessageKey), message);
    EXPECT_EQ(shown->senders[0]->objectForKey(VNTMessageShowSegueSenderKey), show);
}

TEST_F(ListTabsTest, AMessageOpenedInTheComposeViewIsShownThereReadOnly) {
    VNTMessageComposeControllerOSX::registerScenes(kBundle, kStoryboard);
    // Registers the inbox scene again, this time leading to the compose scene instead of
    // kShowScene. It has to come before makeMessages(), which builds its controller from that
    // registration.
    VNTMessagesViewControllerOSX::registerScene(kBundle, kStoryboard, VNTTabsControllerOSX::kInboxScene,
                                                VNTMessageComposeControllerOSX::kSceneIdentifier);
    auto messages = makeMessages();
    ASSERT_TRUE(messages);
    messages->view();
    const auto message = VNTMessage::messageWithDictionary({{"id", "msg-1"},
                                                            {"subject", "Quarterly figures"},
                                                            {"sender", "ann@example.com"},
                                                            {"message", "See the files."}});
    messages->remoteList()->appendItem(message);
    // Opens the message directly and without a sender, so no table row or click is involved.
    messages->showMessage(message, nullptr);

    kit::Ref<VNTMessageComposeControllerOSX> compose;
    for (const auto& window : kit::Window::windows()) {
        // The compose controller is not handed back, so it is looked for among the window
        // contents. Only visible windows count, which leaves out those that an earlier TearDown
        // has ordered out.
        if (auto shown = std::dynamic_pointer_cast<VNTMessageComposeControllerOSX>(window->contentViewController());
            shown && window->isVisible()) {
            compose = shown;
        }
    }
    ASSERT_TRUE(compose);
    ASSERT_TRUE(compose->subjectTextField());
    EXPECT_EQ(compose->subjectTextField()->stringValue(), "Quarterly figures");
    // Read-only is checked in two ways: the subject cannot be edited, and the send button is
    // hidden.
    EXPECT_FALSE(compose->subjectTextField()->isEditable());
    ASSERT_TRUE(compose->sendButton());
    EXPECT_TRUE(compose->sendButton()->isHidden());
    // Its window is titled by the message, not as a new one.
    EXPECT_EQ(compose->view()->window()->title(), "Quarterly figures");
}

}  // namespace
