/*
 * Gives the test process a log folder of its own and searches it for remembered keys when the run
 * ends. An environment registered during static initialization installs the log before the first
 * test and appends a listener, which installs it again when a test starts with the log outside the
 * folder. Tests hand in keys through a set guarded by a mutex. The teardown flushes the log,
 * searches the files, turns each hit into a test failure and otherwise removes the folder unless
 * it is to be kept.
 */
#include "TestLogFolder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <mutex>
#include <optional>
#include <set>
#include <sstream>

#include "Common/Utilities/Log/VNTLog.h"

namespace TestLogFolder {
namespace {

std::mutex keysMutex;
// Built on first use, so a key can be remembered even while other files' globals are still being
// initialized. Hold keysMutex around each use.
std::set<std::string>& keys() {
    static std::set<std::string> remembered;
    return remembered;
}

std::filesystem::path makeFolder() {
    const char* base = std::getenv("VNT_TEST_LOG_DIR");
    std::filesystem::path root =
        base && *base ? std::filesystem::path(base) : std::filesystem::current_path() / "test-logs";
    auto made = root / ("test_common-" + std::to_string(getpid()));
    std::filesystem::create_directories(made);
    return made;
}

// Points the program's log at the folder: the log finds its folder through XDG_DATA_HOME.
void installLogger() {
    const char* previous = std::getenv("XDG_DATA_HOME");
    // Copied because setenv may invalidate the pointer from getenv. An unset variable stays
    // distinct from an empty one, so it can be unset again below.
    std::optional<std::string> saved = previous ? std::optional<std::string>(previous) : std::nullopt;
    setenv("XDG_DATA_HOME", folder().c_str(), 1);
    VNTLog::shared()->setupLogger();
    if (saved) {
        setenv("XDG_DATA_HOME", saved->c_str(), 1);
    } else {
        unsetenv("XDG_DATA_HOME");
    }
}

bool logsIntoFolder() {
    auto file = VNTLog::shared()->fileURL();
    if (!file) {
        return false;
    }
    auto path = file->path();
    auto root = folder().string();
    return path.compare(0, root.size(), root) == 0;
}

// Tests of the log itself point it elsewhere; every other test logs here.
class LogFolderListener : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override {
        if (!logsIntoFolder()) {
            installLogger();
        }
    }
};

class LogFolderEnvironment : public testing::Environment {
public:
    void SetUp() override {
        // The listener list takes ownership of the new object.
        testing::UnitTest::GetInstance()->listeners().Append(new LogFolderListener);
        installLogger();
    }
    void TearDown() override {
        // Lines still buffered must reach the files before they are searched.
        VNTLog::shared()->flush();
        std::vector<std::string> texts;
        {
            std::lock_guard lock(keysMutex);
            // The copy lets the search read files without holding the lock.
            texts.assign(keys().begin(), keys().end());
        }
        auto leaking = filesContainingAny(folder(), texts);
        for (const auto& file : leaking) {
            // Names the file but not the key, which would otherwise end up in the test output.
            ADD_FAILURE() << "An API key was written to the log " << file;
        }
        if (leaking.empty() && !std::getenv("VNT_TEST_KEEP_LOGS")) {
            std::error_code ignored;
            std::filesystem::remove_all(folder(), ignored);
        }
    }
};

[[maybe_unused]] testing::Environment* const environment = testing::AddGlobalTestEnvironment(new LogFolderEnvironment);

}  // namespace

void rememberApiKey(const std::string& key) {
    if (key.empty()) {
        return;
    }
    std::lock_guard lock(keysMutex);
    keys().insert(key);
}

std::filesystem::path folder() {
    // Made once per process: later changes of the variable or the working folder do not move it.
    static const std::filesystem::path made = makeFolder();
    return made;
}

std::vector<std::filesystem::path> filesContainingAny(const std::filesystem::path& root,
                                                      const std::vector<std::string>& texts) {
    std::vector<std::filesystem::path> found;
    std::error_code error;
    for (auto it = std::filesystem::recursive_directory_iterator(root, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        if (!it->is_regular_file()) {
            continue;
        }
        std::ifstream stream(it->path(), std::ios::binary);
        std::string content((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
        for (const auto& text : texts) {
            if (!text.empty() && content.find(text) != std::string::npos) {
                found.push_back(it->path());
                // One hit is enough; a file holding several of the texts is listed once.
                break;
            }
        }
    }
    return found;
}

}  // namespace TestLogFolder
