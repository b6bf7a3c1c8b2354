#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Common/Target/Application/VNTCommonApplication.h"
#include "appkit/AppleEventManager.h"
#include "appkit/MenuItem.h"
#include "appkit/Storyboard.h"
#include "foundation/Error.h"
#include "foundation/URL.h"

class VNTMainViewController;
class VNTRemoteList;

// The application delegate of the client's interface: the desktop application's delegate
// and the base of the Mail extension's. On top of the application object it runs the
// desktop launch, takes the URLs of the application's scheme and the files the desktop
// opens with it and uploads them into the file-link list, chooses between the main view
// and the sign-in view, and answers the application's menu actions (sign out, reload,
// support mail, verbose logging, quit). Which controller is the main view and how windows
// are shown and closed is the host's: its subclass overrides those hooks. Main thread only.
class VNTAppDelegate : public VNTCommonApplication {
public:
    // Texts of the restart alert of verbose logging.
    static constexpr const char* kRestartMessage = "Restart required";
    static constexpr const char* kRestartInformative =
        "Please press \"Restart\" button to relaunch application. Verbose logging will be enabled until the next "
        "application quit.";
    // Texts of the questions before uploading files and folders that another program named.
    static constexpr const char* kUploadQuestionMessage = "Upload files from another program?";
    static constexpr const char* kFolderQuestionMessage = "Zip and upload folders from another program?";
    static constexpr const char* kUploadButtonTitle = "Upload";
    static constexpr const char* kZipButtonTitle = "Zip and Upload";
    static constexpr const char* kCancelButtonTitle = "Cancel";
    // How many of the named paths a question lists; the rest are counted.
    static constexpr std::size_t kListedPathsLimit = 10;
    // The user default that makes an uncaught exception end the process.
    static constexpr const char* kCrashOnExceptionsDefault = "NSApplicationCrashOnExceptions";
    static constexpr const char* kMainStoryboardName = "Main";

    // Registers the actions of the menus.
    void postInit() override;

    // ---- state ----
    // The storyboard "Main", opened at the end of launch.
    kit::Ref<kit::Storyboard> mainStoryboard() const { return mainStoryboard_; }
    // Outlets, held weakly: the menu items that turn verbose logging on and off.
    kit::Ref<kit::MenuItem> enableVerboseLoggingMenuItem() const { return enableVerboseLoggingMenuItem_.lock(); }
    void setEnableVerboseLoggingMenuItem(const kit::Ref<kit::MenuItem>& item) { enableVerboseLoggingMenuItem_ = item; }
    kit::Ref<kit::MenuItem> disableVerboseLoggingMenuItem() const { return disableVerboseLoggingMenuItem_.lock(); }
    void setDisableVerboseLoggingMenuItem(const kit::Ref<kit::MenuItem>& item) {
        disableVerboseLoggingMenuItem_ = item;
    }
    // Files to upload that came while there was no file-link list; read at the end of launch.
    const std::vector<kit::URL>& filesToUploadAfterLaunch() const { return filesToUploadAfterLaunch_; }

    // ---- hooks of the host ----
    // The host's main view controller; none here.
    virtual kit::Ref<VNTMainViewController> mainController() const { return nullptr; }
    // Nothing here.
    virtual void closeAllWindows() {}
    void showDefaultWindow() { showDefaultWindow(false); }
    // Signed in: the main view, unless the main view has a message that is not completed.
    // Signed out: the sign-in view. The flag is passed on.
    virtual void showDefaultWindow(bool flag);
    // Nothing here.
    virtual void showMainWindow(bool flag) {}
    using VNTCommonApplication::showAuthWindow;
    // Into the main view's file-link list when it has one, else queued.
    virtual void uploadFilesWithURLs(const std::vector<kit::URL>& urls);
    // The client's sign-out, then the windows closed and the sign-in view shown.
    void logOut() override;
    // Starts the application again and terminates this process; answers the failure.
    virtual kit::Ref<kit::Error> relaunch();

    // ---- the application's life (desktop only) ----
    // Resource bundles, willLaunch, the URL handler, the Dock presence, an empty queue.
    void applicationWillFinishLaunching(const kit::Notification& notification) override;
    // The crash default, the storyboard "Main", didLaunch, the verbose-logging items, the
    // default view, then the files queued during launch.
    void applicationDidFinishLaunching(const kit::Notification& notification) override;
    // Saves the account and the preferences.
    void applicationWillTerminate(const kit::Notification& notification) override;
    // The user's own files: uploaded without a question.
    void applicationOpenFiles(const kit::Ref<kit::Application>& application,
                              const std::vector<std::string>& paths) override;
    // Files and folders another program named: only regular files and folders are taken, each
    // once, and checked as they are when the user is asked (see VNTFilesFromOtherPrograms); the
    // files are uploaded only after the user agreed to the question that lists them, the
    // folders only after a question of their own, and only as they were when asked.
    void uploadFilesFromOtherProgram(const std::vector<std::string>& paths);
    // One request of another program: the files its URLs of the application's scheme name (each
    // URL goes to the URL handler) and its files are asked about together, in one question. A
    // request that comes while such a question is open waits for its answer and is asked about
    // next, so that questions never stack.
    void takeRequestFromOtherProgram(const std::vector<std::string>& urls, const std::vector<std::string>& files);
    // The text of such a question: the introduction, then at most kListedPathsLimit paths, one
    // a line, and how many more there are.
    static std::string questionListing(const std::string& introduction, const std::vector<std::string>& paths);
    // Its details, which scroll: every path, one a line, when the text cannot list them all;
    // empty otherwise.
    static std::string questionDetails(const std::vector<std::string>& paths);
    // Without a visible window, the default view; answers true.
    bool applicationShouldHandleReopen(const kit::Ref<kit::Application>& application, bool hasVisibleWindows) override;
    // A URL of the application's scheme (see the .cpp for the two forms it reads). The files
    // it names go to uploadFilesFromOtherProgram.
    void handleGetURLEvent(const kit::Ref<kit::AppleEventDescriptor>& event,
                           const kit::Ref<kit::AppleEventDescriptor>& reply);
    // The existing files a URL of the application's scheme names, in either form; none when
    // the URL is in neither form.
    static std::optional<std::vector<std::string>> filesInURL(std::string_view url);

    // ---- actions ----
    void logOut(const kit::Ref<kit::Object>& sender) { logOut(); }
    // Reloads the main view's file-link list.
    void onReloadFileLinks(const kit::Ref<kit::Object>& sender);
    void emailSupport(const kit::Ref<kit::Object>& sender) { emailSupport(sender, false); }
    void emailSupportWithLogs(const kit::Ref<kit::Object>& sender) { emailSupport(sender, true); }
    // Composes the support mail when the desktop can compose one; nothing otherwise.
    void emailSupport(const kit::Ref<kit::Object>& sender, bool includingLogs);
    // Asks to restart; on "Restart", verbose logging for the next run and a relaunch.
    void enableVerboseLogging(const kit::Ref<kit::Object>& sender);
    // Off at once.
    void disableVerboseLogging(const kit::Ref<kit::Object>& sender);
    void quit(const kit::Ref<kit::Object>& sender);

protected:
    // Empties the queue of files to upload that came while there was no file-link list and
    // answers what it held.
    std::vector<kit::URL> takeFilesToUploadAfterLaunch() { return std::exchange(filesToUploadAfterLaunch_, {}); }

private:
    // The file-link list of the main view; none without one.
    kit::Ref<VNTRemoteList> fileLinksList() const;
    // Shows the item that turns verbose logging on while it is off, the other while it is on.
    void showVerboseLoggingItems(bool verboseEnabled);
    // Whether the user agrees to the question about the files, whose default answer is Cancel.
    static bool confirmUploadFromOtherProgram(const std::string& message, const std::string& introduction,
                                              const std::vector<kit::URL>& urls, const std::string& uploadTitle);

    kit::Ref<kit::Storyboard> mainStoryboard_;
    kit::WeakRef<kit::MenuItem> enableVerboseLoggingMenuItem_;
    kit::WeakRef<kit::MenuItem> disableVerboseLoggingMenuItem_;
    std::vector<kit::URL> filesToUploadAfterLaunch_;
    // While a request of another program is taken: the files its URLs name.
    std::optional<std::vector<std::string>> requestFiles_;
    // Files of requests that came while a question was open.
    std::vector<std::string> waitingFiles_;
    bool askingAboutFiles_ = false;
};
