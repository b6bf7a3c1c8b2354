#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Common/API/FileLink/VNTFileLink.h"
#include "Common/API/FileLink/VNTFileLinksSharedStorage.h"
#include "Desktop/FileLinks/VNTFileLinksViewControllerOSX.h"
#include "Framework/VNTTargetOperationQueue.h"
#include "ScopedTemporaryHome.h"
#include "appkit/Menu.h"
#include "appkit/Storyboard.h"
#include "appkit/Window.h"
#include "foundation/Clock.h"
#include "foundation/RunLoop.h"

namespace vnt::testing {

// A link as the server lists it.
inline kit::Ref<VNTFileLink> serverFileLink(const std::string& id, const std::string& name, const std::string& url) {
    nlohmann::json fields{{"id", id}, {"filename", name}, {"size", 2048}};
    if (!url.empty()) {
        fields["url"] = url;
    }
    return kit::make<VNTFileLink>(fields);
}

inline void drainMainRunLoop() {
    for (int pass = 0; pass < 100 && kit::RunLoop::current()->drain(); ++pass) {
    }
}

// The file-link list view of a storyboard of the tests, in a fresh home, with its tasks on
// a suspended queue (nothing reaches a server) and the shared file-link storage empty. The
// list shows `links` (rows in that order) once `showList` ran.
class FileLinksDesktopTest : public ::testing::Test {
protected:
    static constexpr const char* kBundle = "com.vantora.tests.filelinks";
    static constexpr const char* kStoryboard = "FileLinks";

    void SetUp() override {
        VNTFileLinksSharedStorage::shared()->setItems(std::nullopt);
        VNTFileLinksViewControllerOSX::registerScene(kBundle, kStoryboard);
        queue->setSuspended(true);
        controller = std::dynamic_pointer_cast<VNTFileLinksViewControllerOSX>(
            kit::Storyboard::storyboardWithName(kStoryboard, kBundle)
                ->instantiateControllerWithIdentifier(VNTFileLinksViewControllerOSX::kSceneIdentifier));
        ASSERT_TRUE(controller);
        controller->setOperationQueue(queue);
        list = controller->fileLinksOSX();
        ASSERT_TRUE(list);
    }
    void TearDown() override {
        kit::Menu::setTrackingHandler(nullptr);
        if (auto open = kit::Menu::trackingMenu()) {
            open->cancelTracking();
        }
        for (const auto& shown : kit::Window::windows()) {
            shown->orderOut();
        }
        queue->cancelAllOperations();
        queue->setSuspended(false);
        EXPECT_TRUE(kit::RunLoop::current()->runUntil([&] { return queue->operations().empty(); },
                                                      kit::Clock::now() + std::chrono::seconds(30)));
        drainMainRunLoop();
        kit::Storyboard::unregisterStoryboard(kBundle, kStoryboard);
        VNTFileLinksSharedStorage::shared()->setItems(std::nullopt);
    }

    // Puts the view into a shown window and the links into the list.
    void showList() {
        window = kit::make<kit::Window>(kit::Rect{0, 0, 320, 400});
        window->contentView()->addSubview(controller->view());
        window->makeKeyAndOrderFront();
        list->appendItems(std::vector<VNTRemoteList::Item>(links.begin(), links.end()));
        drainMainRunLoop();
    }
    kit::Ref<kit::TableView> table() const { return list->tableView(); }
    // A point of the row, in the window, at its right end, where no control of the row lies.
    kit::Point pointOfRow(long row) const {
        const auto rect = table()->rectOfRow(row);
        return table()->convertPointToView({rect.origin.x + rect.size.width - 2, rect.origin.y + rect.size.height / 2},
                                           nullptr);
    }
    // A point in the window below the last row.
    kit::Point pointBelowRows() const {
        const auto rect = table()->rectOfRow(table()->numberOfRows() - 1);
        return table()->convertPointToView({rect.origin.x + 20, rect.origin.y + rect.size.height + 30}, nullptr);
    }

    ScopedTemporaryHome home;
    kit::Ref<VNTTargetOperationQueue> queue = kit::make<VNTTargetOperationQueue>();
    kit::Ref<VNTFileLinksViewControllerOSX> controller;
    kit::Ref<VNTRemoteFileLinksOSX> list;
    kit::Ref<kit::Window> window;
    std::vector<kit::Ref<VNTFileLink>> links{
        serverFileLink("lnk-1", "a.pdf", "https://files.example.com/l/1"),
        serverFileLink("lnk-2", "b.txt", "https://files.example.com/l/2"),
        serverFileLink("lnk-3", "c.zip", "https://files.example.com/l/3"),
    };
};

}  // namespace vnt::testing
