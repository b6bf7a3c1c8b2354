#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <thread>

#include "Utilities/NSBundle+VantoraUtils.h"
#include "Utilities/NSError+VantoraUtils.h"
#include "foundation/Bundle.h"
#include "foundation/DispatchQueue.h"
#include "foundation/FileManager.h"
#include "foundation/UserDefaults.h"
#include "foundation/WorkerPool.h"
#include "services/Keychain.h"
#include "services/MemoryKeychain.h"

namespace {

// What a worker touches while an upload or a permission check runs: the file manager, the
// error registry, the bundles, the defaults, the keychain and the main queue.
void touchProcessWideObjects() {
    kit::FileManager::defaultManager()->fileExistsAtPath("/");
    VantoraUtils::errorInDomain(VNTErrorDomain, VNTLocalFailureErrorCode);
    kit::Bundle::mainBundle()->bundleIdentifier();
    VantoraUtils::targetBundle()->bundleIdentifier();
    kit::UserDefaults::standardUserDefaults()->boolForKey("flag");
    kit::Keychain::defaultKeychain()->secret("com.example.exit", "");
    kit::DispatchQueue::main().async([] {});
}

TEST(ProcessExitDeathTest, ExitingWhileWorkersUseProcessWideObjectsIsClean) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            kit::Keychain::setDefaultKeychain(kit::make<kit::MemoryKeychain>());
            // Lives on past the exit, as the workers that count on it.
            static auto* running = new std::atomic<int>(0);
            for (int worker = 0; worker < 2; ++worker) {
                kit::WorkerPool::shared().submit([] {
                    running->fetch_add(1);
                    for (;;) {
                        touchProcessWideObjects();
                    }
                });
            }
            while (running->load() < 2) {
                std::this_thread::yield();
            }
            std::exit(0);
        },
        testing::ExitedWithCode(0), "");
}

}  // namespace
