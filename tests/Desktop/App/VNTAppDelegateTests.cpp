/*
 * Exercises the desktop application delegate: its two-step launch, its choice of default window,
 * its handling of files and URLs handed over by other programs, and its menu actions. Window calls
 * and alerts are recorded instead of shown, and a provider function answers the alerts, so a test
 * can change the world while a question is open. Files that pass the checks and are agreed to go
 * either to the delegate's launch queue or, when a main view with a file-link list exists,
 * straight to that list's operation queue; the fixture has a reader for each. Upload tests sign in
 * first, then build the list, and wait for the uploads before they end. The application, log,
 * preferences and scene registry are shared by the whole process, so what a test changes there has
 * to be undone.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "../Auth/SignInViewTestSupport.h"
#include "Common/API/NSURL+VNTServerOrigin.h"
#include "Common/API/VNTApi.h"
#include "Common/API/VNTApiOperationQueue.h"
#include "Common/Target/Preferences/VNTPreferences.h"
#include "Common/Utilities/Log/VNTLog.h"
#include "Common/Utilities/NSURL+Path.h"
#include "Common/API/FileLink/VNTFileLinkUploadOperation.h"
#include "Common/API/FileLink/VNTRemoteFileLinks.h"
#include "Desktop/App/VNTAppDelegate.h"
#include "Desktop/App/VNTMainViewScene.h"
#include "Desktop/FileLinks/VNTFileLinksViewControllerOSX.h"
#include "Desktop/Main/VNTMainViewController.h"
#include "Utilities/NSError+VantoraUtils.h"
#include "appkit/Alert.h"
#include "appkit/Application.h"
#include "appkit/AppleEventManager.h"
#include "appkit/Storyboard.h"
#include "foundation/Bundle.h"
#include "foundation/CharacterSet.h"
#include "foundation/PercentEncoding.h"
#include "foundation/UserDefaults.h"

namespace {

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;

// The desktop delegate with the host's hooks recorded and a main view the test may supply.
class RecordingAppDelegate : public VNTAppDelegate {
public:
    // Null until a test sets `main`; in that state the delegate has no list to upload into and
    // keeps accepted files in its queue.
    kit::Ref<VNTMainViewController> mainController() const override { return main; }
    // These three overrides do not call the base class, so no window opens. They share one vector,
    // which lets a test check the order of the calls as well as their number.
    void closeAllWindows() override { calls.push_back("closeAllWindows"); }
    void showMainWindow(bool) override { calls.push_back("showMainWindow"); }
    void showAuthWindow(bool) override { calls.push_back("showAuthWindow"); }
    using VNTAppDelegate::showAuthWindow;

    kit::Ref<VNTMainViewController> main;
    Strings calls;
};

// A main view in the middle of a message: the default view must leave it alone.
class BusyMainViewController : public VNTMainViewController {
public:
    using VNTMainViewController::VNTMainViewController;
    // Stands for a message still being written; with this answer showDefaultWindow must call
    // neither showMainWindow nor showAuthWindow, even for a signed-in account.
    bool isMessageCompleted() const override { return false; }
};

// The delegate installed on the application in a signed-out client, with alerts recorded and
// answered with `answer`.
class AppDelegateTest : public SignInViewTest {
protected:
    void SetUp() override {
        SignInViewTest::SetUp();
        // The lambda reads `answer` when a question is asked, not when it is installed, so a test
        // can refuse one request and accept the next by changing the field in between.
        kit::Alert::setAnswerProvider([this](const kit::Ref<kit::Alert>& alert) -> std::optional<kit::ModalResponse> {
            shown.push_back(alert);
            return answer;
        });
        // Menu actions are sent in the tests with a null target, so they reach this delegate only
        // because the shared application knows it.
        kit::Application::shared()->setDelegate(delegate);
        // The dock icon test lowers the policy of the shared application, so every test starts
        // again from Regular.
        kit::Application::shared()->setActivationPolicy(kit::ApplicationActivationPolicy::Regular);
        // An ofstream does not create missing directories, so without this step file() would
        // return paths to files that do not exist.
        fs::create_directories(folder());
    }
    // Undoes the process-wide changes of a test before the base fixture takes down its own part.
    void TearDown() override {
        // applicationWillFinishLaunching installs this handler; left in place, it would carry over
        // into the next test.
        kit::AppleEventManager::sharedAppleEventManager().removeEventHandler(kit::kInternetEventClass, kit::kAEGetURL);
        kit::Application::shared()->setDelegate(nullptr);
        VNTLog::shared()->setVerboseEnabled(false);
        // The stored files go first and the load follows, so the shared preferences do not read
        // back what the test saved.
        fs::remove_all(Path::preferencesDirectory().path());
        VNTPreferences::shared()->load();
        SignInViewTest::TearDown();
    }

    fs::path folder() const { return home_.temporary() / "files"; }
    // Writes the file and returns its full path. The stream is a temporary that closes at the end
    // of the statement, so the text is on disk before the path is used. The text includes the
    // name, so a stored upload can be traced to its source: file("a.txt") holds "contents of
    // a.txt".
    std::string file(const std::string& name) const {
        std::ofstream(folder() / name) << "contents of " << name;
        return (folder() / name).string();
    }
    // The server has to run first, because the account takes both its base URL and the issued key
    // from it. Saving puts the account into storage as a real sign-in would leave it.
    void signIn() {
        startServer();
        account()->setServerPath(server().baseURL());
        account()->setUsername(kEmail);
        account()->setToken(server().issueApiKey(kEmail));
        account()->save();
    }
    // Calls the handler directly, so a test needs no launch before it; only the launch test goes
    // through the event manager.
    void sendURL(const std::string& url) {
        delegate->handleGetURLEvent(kit::AppleEventDescriptor::getURLEvent(url), nullptr);
    }
    // Keeps the order of the queue, so comparisons with this result also check the order in which
    // files were accepted.
    Strings queuedPaths() const {
        Strings paths;
        for (const auto& url : delegate->filesToUploadAfterLaunch()) {
            paths.push_back(url.path());
        }
        return paths;
    }
    // The main view of the interface file, with the desktop's file-link list embedded.
    kit::Ref<VNTFileLinksViewControllerOSX> giveMainViewAFileLinkList() {
        // The scene must be registered before the storyboard is asked to instantiate it.
        VNTMainViewScene::registerScene(kBundle, kStoryboard);
        auto board = kit::Storyboard::storyboardWithName(kStoryboard, kBundle);
        delegate->main = std::dynamic_pointer_cast<VNTMainViewController>(
            board->instantiateControllerWithIdentifier(VNTMainViewScene::kSceneIdentifier));
        // The ASSERT macros return without a value and cannot be used in a function that returns
        // one. The failure is recorded here and null handed back, which callers check with
        // ASSERT_TRUE(files).
        EXPECT_TRUE(delegate->main);
        if (!delegate->main) {
            return nullptr;
        }
        // Called for its effect, before the embedded list is asked for; the returned view itself
        // is not needed.
        delegate->main->view();
        return std::dynamic_pointer_cast<VNTFileLinksViewControllerOSX>(delegate->main->myFilesTableViewController());
    }
    // The uploads queued on the list's task queue.
    static std::vector<kit::Ref<VNTFileLinkUploadOperation>> uploads(const kit::Ref<VNTFileLinksViewControllerOSX>& files) {
        std::vector<kit::Ref<VNTFileLinkUploadOperation>> found;
        auto queue = files->remoteList()->operationQueue();
        EXPECT_TRUE(queue);
        // EXPECT_TRUE does not stop the function, so a null queue is replaced by an empty vector.
        // The conditional yields a temporary that the range-for keeps alive for the whole loop.
        for (const auto& operation : queue ? queue->operations() : std::vector<kit::Ref<kit::Operation>>{}) {
            // The queue may hold operations of other kinds; the cast gives null for those and they
            // are left out.
            if (auto upload = std::dynamic_pointer_cast<VNTFileLinkUploadOperation>(operation)) {
                found.push_back(upload);
            }
        }
        return found;
    }
    // Runs the main loop until no upload is left on the queue, then drains it so that work posted
    // by the last upload is done too. What the server stored and the errors of the rows may be
    // checked only after this.
    static void waitForUploads(const kit::Ref<VNTFileLinksViewControllerOSX>& files) {
        EXPECT_TRUE(runMainUntil([&] { return uploads(files).empty(); }));
        drainMainRunLoop();
    }
    // The files whose uploads into the list run, in name order.
    static Strings uploadingNames(const kit::Ref<VNTFileLinksViewControllerOSX>& files) {
        Strings names;
        for (const auto& upload : uploads(files)) {
            names.push_back(upload->item()->remoteItemName());
        }
        // Sorted so that the expectations do not depend on the order in which the queue lists its
        // operations.
        std::sort(names.begin(), names.end());
        return names;
    }

    // GoogleTest builds a new fixture for each test, so the delegate starts with an empty queue
    // and no recorded calls.
    kit::Ref<RecordingAppDelegate> delegate = kit::make<RecordingAppDelegate>();
    std::vector<kit::Ref<kit::Alert>> shown;
    // The first button is the one that agrees: Upload in the file question, Restart in the logging
    // one. Tests that refuse set the second button, Cancel.
    kit::ModalResponse answer = kit::kAlertFirstButtonReturn;
};

// ---- launch ----

TEST_F(AppDelegateTest, LaunchRunsTheClientAndShowsTheSignInViewWhenSignedOut) {
    // Both items start in the opposite of the expected state, enable hidden and disable visible,
    // so the checks at the end pass only if the launch sets each of them.
    auto items = std::vector{kit::make<kit::MenuItem>(), kit::make<kit::MenuItem>()};
    items[0]->setHidden(true);
    delegate->setEnableVerboseLoggingMenuItem(items[0]);
    delegate->setDisableVerboseLoggingMenuItem(items[1]);
    const auto mainBundleKey = kit::Storyboard::keyForBundle(kit::Bundle::mainBundle());
    // The delegate looks up its main storyboard in the main bundle during launch. A scene that
    // builds a plain object is enough for the storyboard to be found.
    kit::Storyboard::registerScene(mainBundleKey, VNTAppDelegate::kMainStoryboardName, "Window",
                                   [](const kit::Ref<kit::StoryboardScene>&) { return kit::make<kit::Object>(); });

    // The first half prepares but shows nothing; the window is chosen in
    // applicationDidFinishLaunching.
    delegate->applicationWillFinishLaunching({});
    EXPECT_TRUE(delegate->filesToUploadAfterLaunch().empty());
    EXPECT_TRUE(delegate->calls.empty());
    // The URL handler is in place from the first half on; the file waits for the list.
    const auto early = file("early.txt");
    // Sent through the event manager and not through sendURL, since only this way proves that the
    // handler was installed.
    EXPECT_TRUE(kit::AppleEventManager::sharedAppleEventManager().dispatch(
        kit::AppleEventDescriptor::getURLEvent("vantora://filelnk?&file=" + early)));
    EXPECT_EQ(queuedPaths(), Strings{early});

    delegate->applicationDidFinishLaunching({});
    // The registry is static and would keep the scene for later tests. The delegate already holds
    // its storyboard, so the checks below still work.
    kit::Storyboard::unregisterStoryboard(mainBundleKey, VNTAppDelegate::kMainStoryboardName);
    EXPECT_TRUE(kit::UserDefaults::standardUserDefaults()->boolForKey(VNTAppDelegate::kCrashOnExceptionsDefault));
    ASSERT_TRUE(delegate->mainStoryboard());
    EXPECT_EQ(delegate->mainStoryboard()->name(), "Main");
    EXPECT_EQ(delegate->calls, Strings{"showAuthWindow"});
    EXPECT_FALSE(items[0]->isHidden());
    EXPECT_TRUE(items[1]->isHidden());
    // Without a file-link list the files stay queued.
    EXPECT_EQ(queuedPaths(), Strings{early});
}

TEST_F(AppDelegateTest, TheDockBitDecidesWhetherTheApplicationHasADockIcon) {
    // Availability is a set of bits and only the dock bit counts here: the menu bar alone gives
    // Accessory, while the dock bit gives Regular with or without the menu bar bit.
    const struct {
        std::uint64_t availability;
        kit::ApplicationActivationPolicy policy;
    } cases[] = {
        {VNTPreferences::kAvailabilityMenuBar, kit::ApplicationActivationPolicy::Accessory},
        {VNTPreferences::kAvailabilityMenuBar | VNTPreferences::kAvailabilityDock,
         kit::ApplicationActivationPolicy::Regular},
        {VNTPreferences::kAvailabilityDock, kit::ApplicationActivationPolicy::Regular},
    };
    for (const auto& c : cases) {
        // A separate object is loaded, changed and saved, so the value reaches the delegate
        // through storage and not through the shared preferences in memory.
        auto preferences = kit::make<VNTPreferences>();
        preferences->load();
        preferences->setAvailability(c.availability);
        preferences->save();
        // Put back in each round, so that Accessory in the first case must come from the launch
        // and the later cases do not inherit it.
        kit::Application::shared()->setActivationPolicy(kit::ApplicationActivationPolicy::Regular);
        delegate->applicationWillFinishLaunching({});
        EXPECT_EQ(kit::Application::shared()->activationPolicy(), c.policy) << c.availability;
    }
}

TEST_F(AppDelegateTest, ALaunchThatLogsVerboselyShowsTheItemThatTurnsItOff) {
    // Turned on in the run before: this launch logs verbosely.
    VNTLog::shared()->setVerboseEnabled(true);
    auto enable = kit::make<kit::MenuItem>();
    auto disable = kit::make<kit::MenuItem>();
    // Again the opposite of the expected result: the launch has to swap the two items because the
    // log is already verbose.
    disable->setHidden(true);
    delegate->setEnableVerboseLoggingMenuItem(enable);
    delegate->setDisableVerboseLoggingMenuItem(disable);
    delegate->applicationWillFinishLaunching({});
    delegate->applicationDidFinishLaunching({});
    EXPECT_TRUE(VNTLog::shared()->verboseEnabled());
    EXPECT_TRUE(enable->isHidden());
    EXPECT_FALSE(disable->isHidden());
}

TEST_F(AppDelegateTest, FilesQueuedDuringLaunchGoIntoTheFileLinkListOnce) {
    // Signing in before the launch is what makes its second half show the main window and not the
    // sign-in view.
    signIn();
    delegate->applicationWillFinishLaunching({});
    const auto a = file("a.txt");
    const auto b = file("b.txt");
    // No main view exists yet, so the files can only be queued; the list is supplied between the
    // two halves of the launch, and the second half empties the queue into it.
    kit::Application::shared()->openFiles({a, b});
    EXPECT_EQ(queuedPaths(), (Strings{a, b}));

    auto files = giveMainViewAFileLinkList();
    ASSERT_TRUE(files);
    delegate->applicationDidFinishLaunching({});
    EXPECT_EQ(delegate->calls, Strings{"showMainWindow"});
    EXPECT_EQ(uploadingNames(files), (Strings{"a.txt", "b.txt"}));
    EXPECT_TRUE(queuedPaths().empty());
    EXPECT_TRUE(shown.empty()) << "the user's own files need no question";
    waitForUploads(files);
}

// ---- the default view ----

TEST_F(AppDelegateTest, TheDefaultViewFollowsTheAccountAndLeavesABusyMainViewAlone) {
    delegate->showDefaultWindow();
    EXPECT_EQ(delegate->calls, Strings{"showAuthWindow"});

    signIn();
    delegate->calls.clear();
    delegate->showDefaultWindow(true);
    EXPECT_EQ(delegate->calls, Strings{"showMainWindow"});

    delegate->calls.clear();
    // The account is still signed in here, so the empty call list is due to the unfinished message
    // alone.
    delegate->main = kit::make<BusyMainViewController>();
    delegate->showDefaultWindow();
    EXPECT_TRUE(delegate->calls.empty());
}

TEST_F(AppDelegateTest, ReopenWithoutAVisibleWindowShowsTheDefaultView) {
    // With a visible window the reopen changes nothing, without one it shows the default view; the
    // delegate returns true in both cases.
    EXPECT_TRUE(delegate->applicationShouldHandleReopen(kit::Application::shared(), true));
    EXPECT_TRUE(delegate->calls.empty());
    EXPECT_TRUE(delegate->applicationShouldHandleReopen(kit::Application::shared(), false));
    EXPECT_EQ(delegate->calls, Strings{"showAuthWindow"});
}

TEST_F(AppDelegateTest, SigningOutForgetsTheKeyThenClosesTheWindowsAndShowsTheSignInView) {
    signIn();
    kit::Application::shared()->sendAction("logOut:", nullptr, nullptr);
    // The recorded order matters: closing after showing would take the new sign-in window away
    // with the others.
    EXPECT_EQ(delegate->calls, (Strings{"closeAllWindows", "showAuthWindow"}));
    EXPECT_TRUE(account()->token().empty());
    // The key has to be gone from the keychain as well as from the account in memory. The keychain
    // entry is looked up by the origin of the server, not by its full path.
    EXPECT_FALSE(keychain_->secret(kVNTMakerPrefix, VantoraCommon::serverOrigin(server().baseURL()).value()).has_value());
    // Lets requests still on the API queue finish before the fixture takes the server down.
    VNTApi::shared()->queue()->runLoopUntilFinished();
}

// ---- files from other programs ----

TEST_F(AppDelegateTest, URLsOfBothFormsQueueTheExistingFilesTheyName) {
    const auto a = file("a.txt");
    const auto spaced = file("two words.txt");
    // A name that itself contains an escape. Decoded once too often it would become "100 .txt",
    // which does not exist.
    const auto literalEscape = file("100%20.txt");
    const auto dir = folder().string();
    const auto missing = (folder() / "missing.txt").string();
    // The percent sign is not among the characters kept, so it is escaped too: "100%20.txt"
    // becomes "100%2520.txt", and a single decoding gives the name back.
    const auto encode = [](const std::string& path) {
        return kit::PercentEncoding::encode(path, kit::CharacterSet::withCharacters(
                                                      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789/._-"));
    };
    // The file= form may repeat, and skips folders, missing files, empty values and duplicates, so
    // its long case leaves one file. The other form takes the whole rest of the URL as one path.
    // An escaped null byte, a malformed escape such as "%zz" and a relative path queue nothing.
    // Folders in a URL are dropped here, although uploadFilesFromOtherProgram accepts them.
    const struct {
        std::string url;
        Strings queued;
    } cases[] = {
        {"vantora://init", {}},
        {"vantora://filelnk?&file=" + a, {a}},
        {"vantora://message?" + a, {a}},
        {"vantora://filelnk?&file=" + dir + "&file=" + missing + "&file=&file=" + a + "&file=" + a, {a}},
        {"vantora://filelnk?&file=" + encode(spaced), {spaced}},
        {"vantora://filelnk?&file=" + encode(literalEscape), {literalEscape}},  // decoded once only
        {"vantora://filelnk?&file=" + literalEscape, {literalEscape}},         // as it is first
        {"vantora://filelnk?&file=" + spaced, {spaced}},
        {"vantora://openxyz?&file=" + a, {}},
        {"vantora://linkfile" + encode(spaced), {spaced}},
        {"vantora://message" + encode(spaced), {spaced}},
        {"vantora://linkfile" + encode(literalEscape), {literalEscape}},  // decoded once only
        {"vantora://linkfile" + encode(dir), {}},
        {"vantora://linkfile" + encode(missing), {}},
        {"vantora://linkfile" + encode(a) + "%00.pdf", {}},
        {"vantora://linkfile" + encode(a) + "%zz", {}},
        {"vantora://linkfilefiles%2Fa.txt", {}},
    };
    for (const auto& c : cases) {
        sendURL(c.url);
        EXPECT_EQ(queuedPaths(), c.queued) << c.url;
        EXPECT_EQ(shown.size(), c.queued.empty() ? 0u : 1u) << c.url << ": one question, and none for no file";
        // A fresh delegate for each case, because accepted files stay queued and would add to the
        // next result. The application has to be pointed at it again.
        delegate = kit::make<RecordingAppDelegate>();
        kit::Application::shared()->setDelegate(delegate);
        shown.clear();
    }
}

TEST_F(AppDelegateTest, FilesFromAURLAreUploadedOnlyAfterTheUserAgreed) {
    const auto a = file("a.txt");
    const auto b = file("b.txt");
    answer = kit::kAlertSecondButtonReturn;
    sendURL("vantora://filelnk?&file=" + a + "&file=" + b);
    ASSERT_EQ(shown.size(), 1u);
    const auto& question = *shown[0];
    EXPECT_EQ(question.messageText(), VNTAppDelegate::kUploadQuestionMessage);
    // The question lists the paths one per line, in the order the URL names them.
    EXPECT_NE(question.informativeText().find(a + "\n" + b), std::string::npos) << question.informativeText();
    ASSERT_EQ(question.buttons().size(), 2u);
    EXPECT_EQ(question.buttons()[0]->title(), "Upload");
    EXPECT_EQ(question.buttons()[1]->title(), "Cancel");
    EXPECT_TRUE(queuedPaths().empty()) << "Cancel uploads nothing";

    // The same URL is sent again: a refused request is forgotten and does not stop the files from
    // being asked about later.
    answer = kit::kAlertFirstButtonReturn;
    sendURL("vantora://filelnk?&file=" + a + "&file=" + b);
    EXPECT_EQ(queuedPaths(), (Strings{a, b}));
}

TEST_F(AppDelegateTest, FilesHandedOverTogetherAreAskedAboutInOneQuestionAndQuestionsNeverStack) {
    delegate->applicationWillFinishLaunching({});
    const auto a = file("a.txt");
    const auto b = file("b.txt");
    const auto c = file("c.txt");
    const auto d = file("d.txt");
    // The share extension's request: its start, then one URL per file; and a plain file beside.
    int open = 0;
    int deepest = 0;
    bool later = true;
    kit::Alert::setAnswerProvider([&](const kit::Ref<kit::Alert>& alert) -> std::optional<kit::ModalResponse> {
        shown.push_back(alert);
        deepest = std::max(deepest, ++open);
        // exchange returns the old value and stores false, so only the first question triggers the
        // extra request; otherwise each answer would start another one.
        if (std::exchange(later, false)) {
            // Another request comes while the question is on the screen.
            delegate->takeRequestFromOtherProgram({"vantora://linkfile" + d}, {});
        }
        --open;
        return kit::kAlertFirstButtonReturn;
    });
    // The start URL names no file. The two URL files and the plain file are merged into one
    // question, URLs first, which gives the count of 3.
    delegate->takeRequestFromOtherProgram({"vantora://init", "vantora://linkfile" + a, "vantora://linkfile" + b}, {c});
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_NE(shown[0]->informativeText().find(a + "\n" + b + "\n" + c), std::string::npos)
        << shown[0]->informativeText();
    EXPECT_NE(shown[0]->informativeText().find("3 files"), std::string::npos);
    EXPECT_NE(shown[1]->informativeText().find(d), std::string::npos) << "asked after the first answer";
    EXPECT_EQ(deepest, 1) << "the second question waited for the first one's answer";
    EXPECT_EQ(queuedPaths(), (Strings{a, b, c, d}));
}

TEST_F(AppDelegateTest, AQuestionNamesTheCountAndAtMostTenPathsAndCancelIsItsDefault) {
    Strings paths;
    for (int index = 0; index < 12; ++index) {
        paths.push_back(file("file " + std::to_string(index) + ".txt"));
    }
    // Return, or a run without a person to answer, answers Cancel.
    kit::Alert::setAnswerProvider(nullptr);
    delegate->uploadFilesFromOtherProgram(paths);
    EXPECT_TRUE(queuedPaths().empty()) << "the default answer uploads nothing";

    kit::Alert::setAnswerProvider([this](const kit::Ref<kit::Alert>& alert) -> std::optional<kit::ModalResponse> {
        shown.push_back(alert);
        return kit::kAlertSecondButtonReturn;
    });
    // Twelve files against a limit of ten: the text names indexes 0 to 9 and ends with 12 - 10 = 2
    // more.
    delegate->uploadFilesFromOtherProgram(paths);
    ASSERT_EQ(shown.size(), 1u);
    const auto& question = *shown[0];
    EXPECT_EQ(question.messageText(), VNTAppDelegate::kUploadQuestionMessage);
    const auto& text = question.informativeText();
    EXPECT_NE(text.find("12 files"), std::string::npos) << text;
    for (int index = 0; index < 12; ++index) {
        // The search is exact although the names look alike: "file 1.txt" is not part of "file
        // 11.txt", because the extension follows the number directly.
        EXPECT_EQ(text.find(paths[index]) != std::string::npos, index < 10) << paths[index];
    }
    EXPECT_TRUE(text.ends_with("\nand 2 more, all listed in the details")) << text;
    // Every path, the eleventh and twelfth too, is there to read before the user agrees.
    std::string all;
    for (const auto& path : paths) {
        all += (all.empty() ? "" : "\n") + path;
    }
    EXPECT_EQ(question.detailedText(), all);
    ASSERT_EQ(question.buttons().size(), 2u);
    // Button responses are numbered upwards from the first button, so the difference is an index
    // into buttons(); here it must lead to Cancel.
    EXPECT_EQ(question.buttons()[question.defaultResponse() - kit::kAlertFirstButtonReturn]->title(), "Cancel");
    // In AppKit the first button of an alert answers Return unless told otherwise, so its key has
    // to be cleared explicitly.
    EXPECT_EQ(question.buttons()[0]->keyEquivalent(), "") << "Return does not upload";
}

TEST_F(AppDelegateTest, OnlyRegularFilesAndFoldersNamedByAnotherProgramAreTakenWithTheirLinksResolved) {
    const auto plain = file("plain.txt");
    const auto target = file("target.txt");
    const auto link = (folder() / "link to target.txt").string();
    fs::create_symlink(target, link);
    const auto fifo = (folder() / "pipe").string();
    // Opening a pipe for reading blocks until something writes to it, so a pipe has to be turned
    // away by its type, without being opened.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const auto linkToFifo = (folder() / "link to pipe").string();
    fs::create_symlink(fifo, linkToFifo);
    // Files under /proc report themselves as regular files although their content is made up when
    // read, so a test of the file type alone would let this link through.
    const auto linkToEnvironment = (folder() / "notes.txt").string();
    fs::create_symlink("/proc/self/environ", linkToEnvironment);
    const auto dangling = (folder() / "dangling.txt").string();
    fs::create_symlink(folder() / "gone.txt", dangling);
    const auto sub = folder() / "project";
    fs::create_directories(sub);
    std::ofstream(sub / "inside.txt") << "inside";
    const auto linkToSub = (folder() / "link to project").string();
    fs::create_symlink(sub, linkToSub);

    // Of the thirteen names, `plain` and `link` count as files, and `sub` and `linkToSub` are one
    // folder. The pipes, system files, device, dangling link, missing path and empty string are
    // dropped without a word to the user.
    delegate->uploadFilesFromOtherProgram({plain, link, fifo, linkToFifo, "/proc/self/environ", linkToEnvironment,
                                           "/sys/kernel/mm/transparent_hugepage/enabled", "/dev/null", dangling,
                                           (folder() / "missing.txt").string(), "", sub.string(), linkToSub});
    ASSERT_EQ(shown.size(), 2u) << "one question for the files, one for the folders";
    EXPECT_EQ(shown[0]->messageText(), VNTAppDelegate::kUploadQuestionMessage);
    EXPECT_NE(shown[0]->informativeText().find("2 files"), std::string::npos) << shown[0]->informativeText();
    // A link is shown with its target, so the user can see which content would leave under that
    // name.
    EXPECT_NE(shown[0]->informativeText().find(link + " (a link to " + target + ")"), std::string::npos)
        << shown[0]->informativeText();
    EXPECT_TRUE(shown[0]->detailedText().empty()) << "the text lists them all";
    EXPECT_EQ(shown[1]->messageText(), VNTAppDelegate::kFolderQuestionMessage);
    EXPECT_NE(shown[1]->informativeText().find("1 folder"), std::string::npos) << shown[1]->informativeText();
    EXPECT_EQ(shown[1]->buttons()[0]->title(), VNTAppDelegate::kZipButtonTitle);
    // A link keeps the name it was shown under; the folder named twice goes once.
    EXPECT_EQ(queuedPaths(), (Strings{plain, link, sub.string()}));

    // The folders' own question answered Cancel: the files still go, the folders do not.
    delegate = kit::make<RecordingAppDelegate>();
    kit::Application::shared()->setDelegate(delegate);
    shown.clear();
    kit::Alert::setAnswerProvider([this](const kit::Ref<kit::Alert>& alert) -> std::optional<kit::ModalResponse> {
        shown.push_back(alert);
        // The answer depends on the message, so the files are accepted and the folders refused
        // whichever question comes first.
        return alert->messageText() == VNTAppDelegate::kFolderQuestionMessage ? kit::kAlertSecondButtonReturn
                                                                               : kit::kAlertFirstButtonReturn;
    });
    delegate->uploadFilesFromOtherProgram({plain, sub.string()});
    EXPECT_EQ(queuedPaths(), Strings{plain});
}

TEST_F(AppDelegateTest, AURLNamingAPipeOrALiveSystemFileAsksNothingAndUploadsNothing) {
    const auto fifo = (folder() / "pipe").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const auto linkToEnvironment = (folder() / "notes.txt").string();
    fs::create_symlink("/proc/self/environ", linkToEnvironment);
    // The literals are wrapped in std::string because a braced list in a range-for needs elements
    // of one type.
    for (const auto& path : {fifo, linkToEnvironment, std::string("/proc/self/environ"), std::string("/dev/null")}) {
        sendURL("vantora://filelnk?&file=" + path);
        sendURL("vantora://linkfile" + path);
        // Turned away before any question, so the user is never asked to agree to something that
        // would not be uploaded.
        EXPECT_TRUE(shown.empty()) << path;
        EXPECT_TRUE(queuedPaths().empty()) << path;
    }
}

TEST_F(AppDelegateTest, AFileNamedTwiceDirectlyAndThroughLinksIsAskedForAndUploadedOnceUnderTheNameShown) {
    signIn();
    auto files = giveMainViewAFileLinkList();
    ASSERT_TRUE(files);
    const auto target = file("draft 7.txt");
    const auto link = (folder() / "notes for Ann.txt").string();
    fs::create_symlink(target, link);
    const auto second = (folder() / "again.txt").string();
    // A link to a link: `second` leads through `link` to `target`. All names below end at one
    // file, and the first name given, `link`, is the one kept for the question and the upload.
    fs::create_symlink(link, second);

    delegate->uploadFilesFromOtherProgram({link, target, second, link});
    ASSERT_EQ(shown.size(), 1u);
    const auto& text = shown[0]->informativeText();
    EXPECT_NE(text.find("1 file into"), std::string::npos) << text;
    EXPECT_TRUE(text.ends_with("\n" + link + " (a link to " + target + ")")) << text;
    EXPECT_EQ(uploadingNames(files), Strings{"notes for Ann.txt"});
    waitForUploads(files);
    const auto stored = server().attachments(kEmail);
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].filename, "notes for Ann.txt");
    // Name and content come from different places: the stored name is that of the link, while the
    // text is what file() wrote into the target.
    std::ifstream in(stored[0].file, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "contents of draft 7.txt");
}

// Another program swaps what it named while the user reads the question: a file and a folder
// for links to a secret, another file for a pipe. The user agrees to what was shown; nothing
// of the secret leaves, and each row ends with an error that names its file.
TEST_F(AppDelegateTest, FilesAndFoldersSwappedWhileTheQuestionIsOpenAreNotReadInThePlaceOfWhatWasAgreedTo) {
    signIn();
    auto files = giveMainViewAFileLinkList();
    ASSERT_TRUE(files);
    const auto secrets = home_.temporary() / "ssh";
    fs::create_directories(secrets);
    std::ofstream(secrets / "id_ed25519") << "SECRET KEY";
    const auto invoice = file("invoice.pdf");
    const auto notes = file("notes.txt");
    const auto project = folder() / "project";
    fs::create_directories(project);
    std::ofstream(project / "plan.txt") << "the plan";

    // The swap happens inside the provider, after the delegate has examined the paths and before
    // it gets the answer. That is the moment in which a check made only before the question would
    // be out of date.
    kit::Alert::setAnswerProvider([&](const kit::Ref<kit::Alert>& alert) -> std::optional<kit::ModalResponse> {
        shown.push_back(alert);
        if (alert->messageText() == VNTAppDelegate::kUploadQuestionMessage) {
            fs::remove(invoice);
            // The path stays the same but now leads to the secret, so reading by name alone would
            // upload it as invoice.pdf.
            fs::create_symlink(secrets / "id_ed25519", invoice);
            fs::remove(notes);
            EXPECT_EQ(::mkfifo(notes.c_str(), 0600), 0);
        } else {
            // The folder is moved aside, not deleted, and a link to the secret directory takes its
            // name before the folder is packed.
            fs::rename(project, folder() / "old project");
            fs::create_symlink(secrets, project);
        }
        return kit::kAlertFirstButtonReturn;
    });
    delegate->uploadFilesFromOtherProgram({invoice, notes, project.string()});
    ASSERT_EQ(shown.size(), 2u);
    waitForUploads(files);

    EXPECT_TRUE(server().attachments(kEmail).empty()) << "nothing was uploaded";
    // The request bodies are searched too, because a failed upload could have sent data without
    // leaving an attachment behind.
    for (const auto& request : server().requests()) {
        EXPECT_EQ(request.body.find("SECRET"), std::string::npos) << request.path;
    }
    const auto list = files->remoteList();
    Strings rows;
    for (const auto& row : list->storage()->items().value_or(VNTRemoteListItemArray{})) {
        const auto name = row->remoteItemName();
        rows.push_back(name);
        const auto error = list->uploadOperation()->lastErrorForItem(row);
        ASSERT_TRUE(error) << name << " ended without an error";
        // What the row's error sign shows: what failed and why.
        const auto text = VantoraUtils::whatRecursive(error).value_or("") + " " +
                          VantoraUtils::whyRecursive(error).value_or("");
        // The folder's row carries the name of its archive, so "project.zip" is cut to "project".
        // For the other names find returns npos and substr keeps the whole name.
        EXPECT_NE(text.find(name.substr(0, name.find(".zip"))), std::string::npos) << text;
        EXPECT_NE(text.find("after you agreed"), std::string::npos) << text;
        // Nothing the row says of a file it could not read as agreed claims a size.
        if (const auto link = std::dynamic_pointer_cast<VNTFileLink>(row)) {
            EXPECT_EQ(VNTRemoteFileLinks::subtitleForFileLink(*link).find("KB"), std::string::npos) << name;
        }
    }
    std::sort(rows.begin(), rows.end());
    EXPECT_EQ(rows, (Strings{"invoice.pdf", "notes.txt", "project.zip"}));
}

TEST_F(AppDelegateTest, UploadsGoIntoTheMainViewsFileLinkListWhenThereIsOne) {
    signIn();
    auto files = giveMainViewAFileLinkList();
    ASSERT_TRUE(files);
    const auto a = file("a.txt");
    // No launch has run, yet the file skips the queue: with a signed-in account and a list at
    // hand, the upload starts as soon as the question is answered.
    sendURL("vantora://linkfile" + a);
    EXPECT_EQ(uploadingNames(files), Strings{"a.txt"});
    EXPECT_TRUE(queuedPaths().empty());
    waitForUploads(files);
}

// ---- menu actions ----

TEST_F(AppDelegateTest, VerboseLoggingCancelledChangesNothingAndTurningItOffActsAtOnce) {
    auto enable = kit::make<kit::MenuItem>();
    auto disable = kit::make<kit::MenuItem>();
    disable->setHidden(true);
    delegate->setEnableVerboseLoggingMenuItem(enable);
    delegate->setDisableVerboseLoggingMenuItem(disable);

    // Cancel must leave everything as it was: no marker file that would make the next run verbose,
    // unchanged menu items and a running application.
    answer = kit::kAlertSecondButtonReturn;
    kit::Application::shared()->sendAction("enableVerboseLogging:", nullptr, nullptr);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0]->messageText(), "Restart required");
    EXPECT_EQ(shown[0]->informativeText(), VNTAppDelegate::kRestartInformative);
    EXPECT_EQ(shown[0]->alertStyle(), kit::AlertStyle::Informational);
    ASSERT_EQ(shown[0]->buttons().size(), 2u);
    EXPECT_EQ(shown[0]->buttons()[0]->title(), "Restart");
    EXPECT_EQ(shown[0]->buttons()[1]->title(), "Cancel");
    EXPECT_FALSE(fs::exists(Path::verboseLogsMarker()->path())) << "nothing for the next run";
    EXPECT_FALSE(enable->isHidden());
    EXPECT_TRUE(disable->isHidden());
    EXPECT_FALSE(kit::Application::shared()->isTerminated());

    // Sets by hand the state a verbose launch leaves, so the action below has to change the log
    // and both items back.
    VNTLog::shared()->setVerboseEnabled(true);
    enable->setHidden(true);
    disable->setHidden(false);
    kit::Application::shared()->sendAction("disableVerboseLogging:", nullptr, nullptr);
    EXPECT_FALSE(VNTLog::shared()->verboseEnabled());
    EXPECT_FALSE(enable->isHidden());
    EXPECT_TRUE(disable->isHidden());
}

TEST_F(AppDelegateTest, QuitEndsTheApplicationWhichSavesTheAccountAndPreferences) {
    // Quitting marks the application as terminated, so the test uses one of its own and does not
    // touch the shared one.
    auto application = kit::make<kit::Application>();
    kit::Application::setShared(application);
    application->setDelegate(delegate);
    account()->setServerPath("https://files.example.com");
    VNTPreferences::shared()->setAvailability(VNTPreferences::kAvailabilityMenuBar);

    application->sendAction("quit:", nullptr, nullptr);
    // Takes the terminated application out of the shared place before TearDown calls it; the local
    // reference keeps it alive for the next check.
    kit::Application::setShared(nullptr);
    EXPECT_TRUE(application->isTerminated());
    // New objects are loaded from storage, because the shared ones would hold the changed values
    // even if quitting had saved nothing.
    auto stored = kit::make<VNTAccount>();
    stored->load();
    EXPECT_EQ(stored->serverPath(), "https://files.example.com");
    auto preferences = kit::make<VNTPreferences>();
    preferences->load();
    EXPECT_EQ(preferences->availability(), VNTPreferences::kAvailabilityMenuBar);
}

}  // namespace
