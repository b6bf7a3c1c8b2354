#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>

#include "Common/API/Attachment/VNTAttachmentsListController.h"
#include "Common/API/Message/VNTMessageController.h"
#include "Common/API/FileRequest/VNTFileRequestController.h"
#include "Common/API/VNTAccount.h"
#include "Desktop/App/VNTMainViewScene.h"
#include "Desktop/Compose/VNTFileRequestComposeControllerOSX.h"
#include "Desktop/Compose/VNTMessageComposeControllerOSX.h"
#include "Desktop/FileLinks/VNTFileLinksViewControllerOSX.h"
#include "Desktop/Lists/VNTTabsControllerOSX.h"
#include "Desktop/Main/VNTMainViewController.h"
#include "Framework/RemoteList/VNTRemoteList.h"
#include "Framework/RemoteList/VNTRemoteListUploadOperation.h"
#include "ScopedTemporaryHome.h"
#include "appkit/Storyboard.h"
#include "appkit/Window.h"
#include "foundation/Clock.h"
#include "foundation/RunLoop.h"
#include "services/MemoryKeychain.h"

namespace {

constexpr const char* kBundle = "com.vantora.tests.mainscene";
constexpr const char* kStoryboard = "Main";

// The main view loaded from its interface file in a fresh home, signed out; its tasks wait on
// its suspended queue, so nothing reaches a server.
class MainViewSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        kit::Keychain::setDefaultKeychain(keychain);
        VNTAccount::shared()->load();
        VNTMainViewScene::registerScene(kBundle, kStoryboard);
        auto board = kit::Storyboard::storyboardWithName(kStoryboard, kBundle);
        ASSERT_TRUE(board);
        main = std::dynamic_pointer_cast<VNTMainViewController>(
            board->instantiateControllerWithIdentifier(VNTMainViewScene::kSceneIdentifier));
        ASSERT_TRUE(main);
        main->operationQueue()->setSuspended(true);
        main->view();
    }
    void TearDown() override {
        for (const auto& window : kit::Window::windows()) {
            window->orderOut();
        }
        if (main) {
            auto queue = main->operationQueue();
            queue->cancelAllOperations();
            queue->setSuspended(false);
            EXPECT_TRUE(kit::RunLoop::current()->runUntil([&] { return queue->operations().empty(); },
                                                          kit::Clock::now() + std::chrono::seconds(30)));
        }
        for (int pass = 0; pass < 100 && kit::RunLoop::current()->drain(); ++pass) {
        }
        main.reset();
        kit::Storyboard::unregisterStoryboard(kBundle, kStoryboard);
        kit::Keychain::setDefaultKeychain(nullptr);
    }

    // Presses a button of the main view (enabled as if the account's rights allowed it) and
    // answers the controller of the window it opened.
    kit::Ref<kit::ViewController> press(const kit::Ref<kit::Button>& button) {
        const auto before = kit::Window::windows().size();
        EXPECT_TRUE(button);
        if (!button) {
            return nullptr;
        }
        button->setEnabled(true);
        button->performClick(nullptr);
        const auto windows = kit::Window::windows();
        EXPECT_EQ(windows.size(), before + 1);
        return windows.size() > before ? windows.back()->contentViewController() : nullptr;
    }

    ScopedTemporaryHome home;
    std::shared_ptr<kit::MemoryKeychain> keychain = std::make_shared<kit::MemoryKeychain>();
    kit::Ref<VNTMainViewController> main;
};

TEST_F(MainViewSceneTest, TheListTabsAreEmbeddedAndTheirFileLinkListTakesTheMainViewsUploads) {
    auto tabs = std::dynamic_pointer_cast<VNTTabsControllerOSX>(main->tabsController());
    ASSERT_TRUE(tabs);
    EXPECT_EQ(tabs->view()->superview(), main->fileLinksView());
    // The first tab's list is the one the main view uploads into.
    auto files = main->myFilesTableViewController();
    ASSERT_TRUE(files);
    EXPECT_EQ(tabs->activeController(), files);
    // A selected row fills with the system's selection colours, focused or not, so that the
    // light text of a selected row shows on them; its menu outlines it.
    auto rows = files->rowConfiguration();
    ASSERT_TRUE(rows);
    EXPECT_EQ(rows->fillColorSelected(), kit::Color::named("selectedContentBackgroundColor"));
    EXPECT_EQ(rows->fillColorNotEmphasized(), kit::Color::named("unemphasizedSelectedContentBackgroundColor"));
    EXPECT_TRUE(rows->strokeColorHighlighted());
}

TEST_F(MainViewSceneTest, NewMessageOpensTheMessageComposeWindowWithItsComposerAndAttachments) {
    auto compose = std::dynamic_pointer_cast<VNTMessageComposeControllerOSX>(press(main->buttonNewMessage()));
    ASSERT_TRUE(compose);
    EXPECT_TRUE(compose->view()->window()->isVisible());
    EXPECT_EQ(compose->view()->window()->title(), "New Message");
    ASSERT_TRUE(compose->messageCompose());
    EXPECT_EQ(compose->composer(), compose->messageCompose());
    // Uploads into the window's attachments report to the window, which lists them among
    // the recent uploads.
    auto attachments = compose->attachments();
    ASSERT_TRUE(attachments);
    auto list = attachments->remoteList();
    ASSERT_TRUE(list && list->uploadOperation());
    EXPECT_EQ(list->uploadOperation()->targetController(), compose);
}

TEST_F(MainViewSceneTest, RequestFilesOpensTheFileRequestComposeWindow) {
    auto compose = std::dynamic_pointer_cast<VNTFileRequestComposeControllerOSX>(press(main->buttonFileRequest()));
    ASSERT_TRUE(compose);
    EXPECT_TRUE(compose->view()->window()->isVisible());
    EXPECT_EQ(compose->view()->window()->title(), "Request Files");
    ASSERT_TRUE(compose->fileRequestCompose());
    EXPECT_EQ(compose->composer(), compose->fileRequestCompose());
}

// Made larger, the lists take the room and the buttons keep to their corners; the server's
// name is a link on the background, not an input field.
TEST_F(MainViewSceneTest, TheMainViewLaysOutWhenItsWindowIsResized) {
    auto window = kit::Window::windowWithContentViewController(main);
    const kit::Rect before = main->view()->frame();
    const kit::Rect area = main->fileLinksView()->frame();
    const kit::Rect menu = main->buttonShowMainMenu()->frame();
    const kit::Rect upload = main->buttonUpload()->frame();
    window->setContentSize({before.width() + 240, before.height() + 200});
    main->view()->layoutSubtreeIfNeeded();
    EXPECT_EQ(main->fileLinksView()->frame().size, (kit::Size{area.width() + 240, area.height() + 200}));
    EXPECT_EQ(main->buttonShowMainMenu()->frame().origin, (kit::Point{menu.minX() + 240, menu.minY() + 200}))
        << "the menu button stays at the top right";
    EXPECT_EQ(main->buttonUpload()->frame().origin, upload.origin) << "Upload stays at the bottom left";
    auto server = main->serverPathTextField();
    EXPECT_FALSE(server->isBezeled());
    EXPECT_FALSE(server->drawsBackground());
    EXPECT_FALSE(server->isEditable());
}

}  // namespace
