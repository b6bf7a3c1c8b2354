/*
 * Tests promised files: a provider goes on the pasteboard with its types alone, and its delegate
 * names and writes the file only when a receiver takes it. The receive helper plays that receiver
 * and waits on the run loop for the answer, so a test reads like a plain call that gives a file or
 * an error. Each test works in its own temporary directory, with the receiving folder one level
 * down so that a file landing outside it can be noticed.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "appkit/FilePromiseProvider.h"
#include "foundation/Clock.h"
#include "foundation/POSIXError.h"
#include "foundation/RunLoop.h"

using namespace kit;

namespace {

// Names the promised file and writes it, keeping what it was asked.
class Promising : public FilePromiseProviderDelegate {
public:
    // Tests replace this with names that the provider has to refuse.
    std::string name = "report.pdf.html";
    std::vector<std::string> asked;
    std::string filePromiseProviderFileNameForType(const Ref<FilePromiseProvider>&, const std::string& type) override {
        asked.push_back("name " + type);
        return name;
    }
    void filePromiseProviderWritePromiseToURL(const Ref<FilePromiseProvider>&, const URL& url,
                                              WriteCompletion completion) override {
        asked.push_back("write " + url.lastPathComponent());
        // The stream is a temporary and closes at the end of this statement, so the file is
        // complete before the next line looks for it. A failed open throws nothing and shows up
        // only as a missing file.
        std::ofstream(url.path()) << "page";
        // A null error means success. The completion is called once in either case, as the
        // receiver waits for it.
        completion(std::filesystem::exists(url.path()) ? nullptr : makePOSIXError(ENOENT, "write", url.path()));
    }
};

class FilePromiseProviderTest : public ::testing::Test {
protected:
    // Creates the root along with the folder. TearDown removes the root, which also takes away
    // anything written beside the folder.
    void SetUp() override { std::filesystem::create_directories(folder); }
    void TearDown() override { std::filesystem::remove_all(root); }

    // A receiver takes the promise into the folder; answers the file it got.
    std::optional<URL> receive(const Ref<FilePromiseProvider>& provider, Ref<Error>* failure) {
        // Set by the callback and watched by the run loop below. A flag is needed because a
        // failure leaves the file empty, just as it is before any answer.
        bool done = false;
        std::optional<URL> received;
        provider->receivePromisedFileInFolder(URL::fileURLWithPath(folder.string(), true),
                                              [&](const std::optional<URL>& file, const Ref<Error>& error) {
                                                  done = true;
                                                  received = file;
                                                  *failure = error;
                                              });
        // The answer may come during the call or later from the loop. The wait gives up after ten
        // seconds and fails the test instead of hanging.
        EXPECT_TRUE(RunLoop::current()->runUntil([&] { return done; }, Clock::now() + std::chrono::seconds(10)));
        return received;
    }

    // The clock's tick count is part of the name, which keeps runs from sharing a directory.
    std::filesystem::path root =
        std::filesystem::temp_directory_path() /
        ("kit-promise-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
    std::filesystem::path folder = root / "Desktop";
    std::shared_ptr<Promising> delegate = std::make_shared<Promising>();
};

TEST_F(FilePromiseProviderTest, APromiseIsOnThePasteboardAsItsTypesAndWrittenOnlyWhenTaken) {
    auto provider = make<FilePromiseProvider>("com.adobe.pdf", delegate);
    auto pasteboard = Pasteboard::pasteboardWithUniqueName();
    ASSERT_TRUE(pasteboard->writeObjects({provider}));
    EXPECT_EQ(pasteboard->types(),
              (std::vector<std::string>{kPasteboardTypeFilePromiseURL, kPasteboardTypeFilePromiseContentType}));
    EXPECT_EQ(pasteboard->stringForType(kPasteboardTypeFilePromiseContentType), "com.adobe.pdf");
    // The address is only promised at this point, while the content type has no such option and
    // can be read at once, as the check above does.
    EXPECT_EQ(provider->writingOptionsForType(kPasteboardTypeFilePromiseURL, pasteboard), kPasteboardWritingPromised);
    EXPECT_EQ(provider->writingOptionsForType(kPasteboardTypeFilePromiseContentType, pasteboard), 0u);
    // Neither writing to the pasteboard nor reading the types may ask the delegate for anything.
    EXPECT_TRUE(delegate->asked.empty());

    Ref<Error> failure;
    const auto file = receive(provider, &failure);
    EXPECT_FALSE(failure);
    ASSERT_TRUE(file);
    EXPECT_EQ(file->path(), (folder / "report.pdf.html").string());
    // The name is asked for first, with the provider's type, and the write then goes to that name
    // in the folder.
    EXPECT_EQ(delegate->asked, (std::vector<std::string>{"name com.adobe.pdf", "write report.pdf.html"}));
}

TEST_F(FilePromiseProviderTest, ANameThatLeavesTheFolderOrAMissingDelegateWritesNothing) {
    // Each name is something other than a plain file name in the folder: a path upward, nothing at
    // all, the parent itself, and a path into a subfolder.
    for (const char* name : {"../escape.html", "", "..", "a/b.html"}) {
        delegate->name = name;
        delegate->asked.clear();
        Ref<Error> failure;
        EXPECT_FALSE(receive(make<FilePromiseProvider>("public.data", delegate), &failure)) << name;
        EXPECT_TRUE(failure) << name;
        EXPECT_EQ(delegate->asked.size(), 1u) << name;  // asked for the name only
    }
    // This is where "../escape.html" would land when followed from the folder, which sits directly
    // below the root.
    EXPECT_FALSE(std::filesystem::exists(root / "escape.html"));

    // With no delegate there is nobody to name the file. The receiver still gets an answer, which
    // is an error and no file.
    Ref<Error> failure;
    EXPECT_FALSE(receive(make<FilePromiseProvider>("public.data", nullptr), &failure));
    EXPECT_TRUE(failure);
}

}  // namespace
