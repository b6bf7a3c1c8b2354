/*
 * Shared helpers for the compose tests: they announce rights, build a list table and attachments,
 * read back what a list or table holds, and wait for background work. Waiting is done by running
 * the current run loop until a condition holds, and settleSharedAttachments uses that to drain the
 * queue of the shared uploads list. Some of the state lives as long as the process, namely the
 * default notification center, the shared attachments storage and the resource bundle, so it
 * carries over from one test to the next.
 */
#include "ComposeTestSupport.h"

#include <gtest/gtest.h>

#include "Common/API/Attachment/VNTRemoteAttachmentsCacheStorage.h"

#include <unistd.h>

#include <chrono>
#include <filesystem>

#include "Common/API/VNTApiOperationQueue.h"
#include "Desktop/Compose/VNTMessageRecentAttachmentsWindowController.h"
#include "Framework/RemoteList/VNTRemoteListCell.h"
#include "appkit/Storyboard.h"
#include "appkit/TableColumn.h"
#include "appkit/TextField.h"
#include "foundation/NotificationCenter.h"
#include "foundation/RunLoop.h"

namespace vnt::testing {
namespace {

// The folder of the bundle, removed when the test program ends.
class BundleFolder {
public:
    BundleFolder()
        : root_(std::filesystem::temp_directory_path() / ("vnt-compose-tests-" + std::to_string(::getpid()))) {
        std::filesystem::create_directories(path());
    }
    // Removes the root and not just path(), so the Resources level goes too. The error_code
    // overload reports a failure without throwing, which a destructor must not do.
    ~BundleFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }
    std::filesystem::path path() const { return root_ / "Resources" / "TargetBundleOSX.bundle"; }

private:
    std::filesystem::path root_;
};

}  // namespace

void announceClientInfo(const nlohmann::json& clientInfo) {
    // Callers check their controls directly after this call without running the run loop, so they
    // rely on the observers having run by the time post returns.
    kit::NotificationCenter::defaultCenter().post(VNTClientInfoUpdatedNotification, nullptr,
                                                  {{VNTClientInfoUpdatedClientInfoKey, clientInfo}});
}

kit::Ref<VNTTableView> makeAttachmentsTable() {
    auto table = kit::make<VNTTableView>(kit::Rect{0, 0, 300, 0});
    table->addTableColumn(kit::make<kit::TableColumn>("name"));
    table->setAllowsMultipleSelection(true);
    table->registerViewFactory(VNTRemoteListCellID, [](const kit::Ref<kit::Object>&) -> kit::Ref<kit::View> {
        auto cell = kit::make<VNTRemoteListCell>(kit::Rect{0, 0, 300, 40});
        auto title = kit::TextField::labelWithString("");
        cell->addSubview(title);
        cell->setTitleLabel(title);
        // No interface file is loaded, so the awake call is made by hand, after the title outlet
        // is set, which is the order a nib would follow.
        cell->awakeFromNib();
        return cell;
    });
    return table;
}

std::vector<std::string> rowTitles(const kit::Ref<kit::TableView>& table) {
    std::vector<std::string> titles;
    for (long row = 0; row < table->numberOfRows(); ++row) {
        // Passing true has the table make the cell if it does not exist yet. A row without a
        // usable cell or label yields "?", so the result keeps one entry per row and indexes still
        // match.
        auto cell = std::dynamic_pointer_cast<VNTRemoteListCell>(table->viewAtColumn(0, row, true));
        titles.push_back(cell && cell->titleLabel() ? cell->titleLabel()->stringValue() : "?");
    }
    return titles;
}

kit::Ref<VNTAttachment> serverAttachment(const std::string& attachmentId, const std::string& name) {
    auto attachment = kit::make<VNTAttachment>();
    attachment->setAttachmentId(attachmentId);
    attachment->setName(name);
    return attachment;
}

std::vector<std::string> itemNames(const kit::Ref<VNTRemoteList>& list) {
    std::vector<std::string> names;
    // allItems() may hold no value; that gives the same empty result as a list with no items.
    for (const auto& item : list->allItems().value_or(VNTRemoteListItemArray{})) {
        names.push_back(item->remoteItemName());
    }
    return names;
}

// The condition is tested before the clock, so one that already holds returns without running the
// loop, and one met during the last pass still counts. The 30 seconds are only checked between
// passes.
bool pumpUntil(const std::function<bool()>& condition) {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > giveUp) {
            return false;
        }
        kit::RunLoop::current()->runOnce();
    }
    return true;
}

void settleSharedAttachments() {
    auto list = VNTRemoteAttachmentsCacheStorage::shared()->remoteList();
    auto queue = list ? list->operationQueue() : nullptr;
    // Without a list or a queue there is nothing to wait for. A timeout is recorded as a failure,
    // but the caller's tear-down goes on.
    if (queue) {
        EXPECT_TRUE(pumpUntil([&] { return queue->operations().empty(); }));
    }
}

kit::Ref<kit::Bundle> targetBundleOSX() {
    // Constructed before the bundle, and statics are destroyed in reverse order, so the folder is
    // removed only after the bundle reference is gone.
    static BundleFolder folder;
    // The initializer runs on the first call only, so loading and registering happen once and
    // later calls return the same bundle.
    static kit::Ref<kit::Bundle> bundle = [] {
        auto made = kit::Bundle::bundleWithPath(folder.path().string());
        made->load();
        VNTMessageRecentAttachmentsWindowController::registerStoryboard(kit::Storyboard::keyForBundle(made));
        return made;
    }();
    return bundle;
}

}  // namespace vnt::testing
