/*
 * Checks what an application does at launch: it empties the upload folder on disk and forgets the
 * operation queues registered so far. The folder tests run in a temporary home, plant leftover
 * files and look at the disk after didLaunch. A recording subclass notes the order of the two
 * folder steps while the base still does the real work.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ScopedTemporaryHome.h"
#include "Framework/NSURL+PathRemoteList.h"
#include "Framework/VNTTargetApplication.h"
#include "Framework/VNTTargetOperationQueue.h"

namespace {

namespace fs = std::filesystem;

// Records the order of the launch steps that the base chains.
class RecordingApplication : public VNTTargetApplication {
public:
    void cleanupFolders() override {
        steps.push_back("cleanup");
        VNTTargetApplication::cleanupFolders();
    }
    void createFolders() override {
        steps.push_back("create");
        VNTTargetApplication::createFolders();
    }
    std::vector<std::string> steps;
};

class TargetApplicationTest : public ::testing::Test {
protected:
    static fs::path uploadFolder() { return Path::remoteListUploadTempDirectory().value().path(); }
    static void write(const fs::path& file) {
        // The parent folders are made first, because an output file stream does not create them
        // and would fail without a word.
        fs::create_directories(file.parent_path());
        std::ofstream(file) << "left over";
    }

    ScopedTemporaryHome home;
};

TEST_F(TargetApplicationTest, TheUploadFolderLiesInTheProgramsTemporaryFolder) {
    // Emptying the temporary folder at launch must take the upload folder's copies too.
    auto folder = uploadFolder().lexically_normal().string();
    // Joining an empty part adds a closing slash, so the prefix check cannot match a sibling whose
    // name merely starts the same, as /tmp/ab does for /tmp/a.
    auto temporary = (home.temporary() / "").lexically_normal().string();
    EXPECT_EQ(folder.rfind(temporary, 0), 0u) << folder;
    EXPECT_NE(folder.find("/remote_list/upload"), std::string::npos) << folder;
}

TEST_F(TargetApplicationTest, LaunchStartsWithAnEmptyUploadFolder) {
    struct Case {
        const char* name;
        std::vector<fs::path> leftOver;  // relative to the upload folder
    };
    const Case cases[] = {
        {"no folder yet", {}},
        {"files and folders of an earlier run", {"a.pdf", "1234-uuid/b.txt", "1234-uuid/deep/c.bin"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one home, so the folder is removed first; the first case then truly
        // starts without one.
        fs::remove_all(uploadFolder());
        for (const auto& file : c.leftOver) {
            write(uploadFolder() / file);
        }
        // Something next to the upload folder is not the launch's business.
        auto neighbour = uploadFolder().parent_path().parent_path() / "keep.txt";
        write(neighbour);

        auto application = kit::make<RecordingApplication>();
        application->didLaunch();

        // Cleanup has to come first: in the other order it would work on the folder that had just
        // been created.
        EXPECT_EQ(application->steps, (std::vector<std::string>{"cleanup", "create"}));
        // Asserted rather than expected, because is_empty throws when the path does not exist.
        ASSERT_TRUE(fs::is_directory(uploadFolder()));
        EXPECT_TRUE(fs::is_empty(uploadFolder()));
        EXPECT_TRUE(fs::exists(neighbour));
    }
}

TEST_F(TargetApplicationTest, LaunchForgetsTheQueuesRegisteredBefore) {
    using Queues = std::vector<kit::Ref<kit::OperationQueue>>;
    auto application = kit::make<VNTTargetApplication>();
    auto early = kit::make<VNTTargetOperationQueue>();
    auto late = kit::make<VNTTargetOperationQueue>();
    application->registerQueue(early);
    // Registered twice on purpose: the launch has to leave no second entry behind.
    application->registerQueue(early);
    application->didLaunch();
    EXPECT_TRUE(application->queues().empty());

    application->registerQueue(late);
    application->registerQueue(early);
    // Queues are listed in the order of registration, and one forgotten at launch can be
    // registered again.
    EXPECT_EQ(application->queues(), (Queues{late, early}));
    application->unregisterQueue(late);
    EXPECT_EQ(application->queues(), Queues{early});
}

}  // namespace
