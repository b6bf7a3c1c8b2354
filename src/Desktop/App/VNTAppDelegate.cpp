#include "Desktop/App/VNTAppDelegate.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string_view>

#include "Common/API/VNTAccount.h"
#include "Common/Target/Preferences/VNTPreferences.h"
#include "Common/Utilities/Log/VNTLog.h"
#include "Common/Utilities/VNTSupport.h"
#include "Desktop/App/VNTFilesFromOtherPrograms.h"
#include "Desktop/Main/VNTMainViewController.h"
#include "Framework/RemoteList/VNTRemoteList.h"
#include "Utilities/NSArray+VantoraUtils.h"
#include "Utilities/NSBundle+VantoraUtils.h"
#include "Utilities/ui/NSApplication+VantoraUtils.h"
#include "appkit/Alert.h"
#include "appkit/Application.h"
#include "foundation/Bundle.h"
#include "foundation/FileManager.h"
#include "foundation/PercentEncoding.h"
#include "foundation/UserDefaults.h"

namespace {

constexpr std::string_view kScheme = "vantora://";
// The handler's own form: a seven-letter command after the scheme (whose characters are not
// compared), one character that is not compared either, then file paths, as they are or
// percent-encoded, separated by "&file=":
//   vantora://filelnk?&file=/home/me/a.pdf&file=/home/me/b.pdf
constexpr std::string_view kCommandFormPrefix = "vantora://message?";
constexpr std::size_t kCommandLength = 7;
constexpr std::string_view kFileSeparator = "&file=";
// The share extension's form: a word after the scheme, directly followed by one
// percent-encoded absolute path: vantora://linkfile/home/me/a%20b.pdf
constexpr std::string_view kSharedFormWords[] = {"linkfile", "message"};

// A path with a NUL names another file than the text shows: the system reads up to the NUL.
bool holdsNul(std::string_view path) { return path.find('\0') != std::string_view::npos; }

// "1 file", "3 files".
std::string counted(std::size_t count, const std::string& noun) {
    return std::to_string(count) + " " + noun + (count == 1 ? "" : "s");
}

// The share extension's form: none when the URL is not in it; else the decoded path when
// it names an existing regular file, or no path.
std::optional<std::vector<std::string>> pathsInSharedForm(std::string_view url) {
    for (const auto word : kSharedFormWords) {
        const std::string prefix = std::string(kScheme) + std::string(word);
        if (!url.starts_with(prefix)) {
            continue;
        }
        // Decoded once: a path that still holds escapes afterwards is taken as it is.
        const auto path = kit::PercentEncoding::decode(url.substr(prefix.size()));
        if (!path || !path->starts_with('/')) {
            continue;
        }
        if (holdsNul(*path)) {
            return std::vector<std::string>{};
        }
        std::error_code error;
        if (!std::filesystem::is_regular_file(*path, error)) {
            return std::vector<std::string>{};
        }
        return std::vector<std::string>{*path};
    }
    return std::nullopt;
}

// The file a piece of the command form names: the piece as it is, else the piece decoded
// once (browsers send blanks as %20); none when neither names a file that is no folder.
std::optional<std::string> fileOfPiece(std::string_view piece) {
    const auto fileManager = kit::FileManager::defaultManager();
    const auto isFile = [&](const std::string& path) {
        bool isDirectory = false;
        return !path.empty() && !holdsNul(path) && fileManager->fileExistsAtPath(path, &isDirectory) && !isDirectory;
    };
    if (isFile(std::string(piece))) {
        return std::string(piece);
    }
    const auto decoded = kit::PercentEncoding::decode(piece);
    return decoded && isFile(*decoded) ? decoded : std::nullopt;
}

// The handler's own form: the non-empty pieces that name existing files that are not
// folders, in order; none when the URL is too short or carries another command.
std::optional<std::vector<std::string>> pathsInCommandForm(std::string_view url) {
    if (url.size() < kCommandFormPrefix.size()) {
        return std::nullopt;
    }
    const auto command = url.substr(kScheme.size(), kCommandLength);
    if (command != "filelnk" && command != "message") {
        return std::nullopt;
    }
    std::vector<std::string> paths;
    auto rest = url.substr(kCommandFormPrefix.size());
    while (true) {
        const auto end = rest.find(kFileSeparator);
        if (auto file = fileOfPiece(rest.substr(0, end))) {
            paths.push_back(std::move(*file));
        }
        if (end == std::string_view::npos) {
            break;
        }
        rest.remove_prefix(end + kFileSeparator.size());
    }
    return paths;
}

}  // namespace

void VNTAppDelegate::postInit() {
    VNTCommonApplication::postInit();
    registerAction("logOut:", [this](const kit::Ref<kit::Object>& sender) { logOut(sender); });
    registerAction("onReloadFileLinks:", [this](const kit::Ref<kit::Object>& sender) { onReloadFileLinks(sender); });
    registerAction("emailSupport:", [this](const kit::Ref<kit::Object>& sender) { emailSupport(sender); });
    registerAction("emailSupportWithLogs:",
                   [this](const kit::Ref<kit::Object>& sender) { emailSupportWithLogs(sender); });
    registerAction("enableVerboseLogging:",
                   [this](const kit::Ref<kit::Object>& sender) { enableVerboseLogging(sender); });
    registerAction("disableVerboseLogging:",
                   [this](const kit::Ref<kit::Object>& sender) { disableVerboseLogging(sender); });
    registerAction("quit:", [this](const kit::Ref<kit::Object>& sender) { quit(sender); });
}

// ---- hooks ----

void VNTAppDelegate::showDefaultWindow(bool flag) {
    if (!VNTAccount::shared()->authenticated()) {
        showAuthWindow(flag);
        return;
    }
    // A main view busy with a message stays.
    if (auto main = mainController(); main && !main->isMessageCompleted()) {
        return;
    }
    showMainWindow(flag);
}

void VNTAppDelegate::uploadFilesWithURLs(const std::vector<kit::URL>& urls) {
    if (auto list = fileLinksList()) {
        list->uploadFilesAtURLs(urls);
        return;
    }
    filesToUploadAfterLaunch_.insert(filesToUploadAfterLaunch_.end(), urls.begin(), urls.end());
}

void VNTAppDelegate::logOut() {
    VNTCommonApplication::logOut();
    closeAllWindows();
    showDefaultWindow(false);
}

kit::Ref<kit::Error> VNTAppDelegate::relaunch() { return VantoraUtils::relaunch(kit::Application::shared()); }

kit::Ref<VNTRemoteList> VNTAppDelegate::fileLinksList() const {
    auto main = mainController();
    auto files = main ? main->myFilesTableViewController() : nullptr;
    return files ? files->remoteList() : nullptr;
}

// ---- the application's life ----

void VNTAppDelegate::applicationWillFinishLaunching(const kit::Notification&) {
    const auto mainBundle = kit::Bundle::mainBundle();
    VantoraUtils::loadBundleWithName(*mainBundle, "CommonBundleOSX");
    VantoraUtils::loadBundleWithName(*mainBundle, "TargetBundleOSX");
    willLaunch();
    auto weakSelf = std::weak_ptr<VNTAppDelegate>(sharedAs<VNTAppDelegate>());
    kit::AppleEventManager::sharedAppleEventManager().setEventHandler(
        kit::kInternetEventClass, kit::kAEGetURL,
        [weakSelf](const kit::Ref<kit::AppleEventDescriptor>& event, const kit::Ref<kit::AppleEventDescriptor>& reply) {
            if (auto self = weakSelf.lock()) {
                self->handleGetURLEvent(event, reply);
            }
        });
    if ((VNTPreferences::shared()->availability() & VNTPreferences::kAvailabilityDock) == 0) {
        kit::Application::shared()->setActivationPolicy(kit::ApplicationActivationPolicy::Accessory);
    }
    filesToUploadAfterLaunch_.clear();
}

void VNTAppDelegate::applicationDidFinishLaunching(const kit::Notification&) {
    kit::UserDefaults::standardUserDefaults()->registerDefaults({{kCrashOnExceptionsDefault, true}});
    mainStoryboard_ = kit::Storyboard::storyboardWithName(kMainStoryboardName);
    didLaunch();
    showVerboseLoggingItems(VNTLog::shared()->verboseEnabled());
    showDefaultWindow(false);
    if (filesToUploadAfterLaunch_.empty()) {
        return;
    }
    if (auto list = fileLinksList()) {
        // Handed over once: nothing reads the queue again.
        auto queued = std::move(filesToUploadAfterLaunch_);
        filesToUploadAfterLaunch_.clear();
        list->uploadFilesAtURLs(queued);
    }
}

void VNTAppDelegate::applicationWillTerminate(const kit::Notification&) {
    VNTAccount::shared()->save();
    VNTPreferences::shared()->save();
}

void VNTAppDelegate::applicationOpenFiles(const kit::Ref<kit::Application>&, const std::vector<std::string>& paths) {
    uploadFilesWithURLs(VantoraUtils::arrayWithUrlsFromPaths(paths));
}

bool VNTAppDelegate::applicationShouldHandleReopen(const kit::Ref<kit::Application>&, bool hasVisibleWindows) {
    if (!hasVisibleWindows) {
        showDefaultWindow(false);
    }
    return true;
}

std::optional<std::vector<std::string>> VNTAppDelegate::filesInURL(std::string_view url) {
    // The share extension's form first: "vantora://message" directly followed by an
    // encoded absolute path is that form, not a command with its one uncompared character.
    auto paths = pathsInSharedForm(url);
    return paths ? paths : pathsInCommandForm(url);
}

void VNTAppDelegate::handleGetURLEvent(const kit::Ref<kit::AppleEventDescriptor>& event,
                                       const kit::Ref<kit::AppleEventDescriptor>&) {
    const auto url = event ? event->stringParameter(kit::keyDirectObject) : std::nullopt;
    if (!url) {
        return;
    }
    // Nothing is reported to the program that sent the URL.
    if (auto paths = filesInURL(*url); paths && !paths->empty()) {
        if (requestFiles_) {
            requestFiles_->insert(requestFiles_->end(), paths->begin(), paths->end());
        } else {
            uploadFilesFromOtherProgram(*paths);
        }
    }
}

void VNTAppDelegate::takeRequestFromOtherProgram(const std::vector<std::string>& urls,
                                                 const std::vector<std::string>& files) {
    requestFiles_.emplace();
    for (const auto& url : urls) {
        kit::AppleEventManager::sharedAppleEventManager().dispatch(kit::AppleEventDescriptor::getURLEvent(url));
    }
    waitingFiles_.insert(waitingFiles_.end(), requestFiles_->begin(), requestFiles_->end());
    requestFiles_.reset();
    waitingFiles_.insert(waitingFiles_.end(), files.begin(), files.end());
    if (askingAboutFiles_) {
        return;  // the open question's loop asks about them after its answer
    }
    askingAboutFiles_ = true;
    while (!waitingFiles_.empty()) {
        uploadFilesFromOtherProgram(std::exchange(waitingFiles_, {}));
    }
    askingAboutFiles_ = false;
}

void VNTAppDelegate::uploadFilesFromOtherProgram(const std::vector<std::string>& paths) {
    const auto taken = VNTFilesFromOtherPrograms::take(paths);
    std::vector<kit::URL> agreed;
    if (!taken.files.empty() &&
        confirmUploadFromOtherProgram(kUploadQuestionMessage,
                                      "Another program asks to upload " + counted(taken.files.size(), "file") +
                                          " into your file links:",
                                      taken.files, kUploadButtonTitle)) {
        agreed = taken.files;
    }
    // A folder is zipped whole with everything in it, so it is asked for on its own.
    if (!taken.folders.empty() &&
        confirmUploadFromOtherProgram(kFolderQuestionMessage,
                                      "Another program asks to zip and upload " +
                                          counted(taken.folders.size(), "folder") +
                                          " with everything inside into your file links:",
                                      taken.folders, kZipButtonTitle)) {
        agreed.insert(agreed.end(), taken.folders.begin(), taken.folders.end());
    }
    // The URLs themselves go on: each stands for the file checked when the user was asked.
    if (!agreed.empty()) {
        uploadFilesWithURLs(agreed);
    }
}

std::string VNTAppDelegate::questionListing(const std::string& introduction, const std::vector<std::string>& paths) {
    std::string text = introduction;
    const auto listed = std::min(paths.size(), kListedPathsLimit);
    for (std::size_t index = 0; index < listed; ++index) {
        text += "\n" + paths[index];
    }
    if (paths.size() > listed) {
        text += "\nand " + std::to_string(paths.size() - listed) + " more, all listed in the details";
    }
    return text;
}

std::string VNTAppDelegate::questionDetails(const std::vector<std::string>& paths) {
    if (paths.size() <= kListedPathsLimit) {
        return {};
    }
    std::string details;
    for (const auto& path : paths) {
        details += (details.empty() ? "" : "\n") + path;
    }
    return details;
}

bool VNTAppDelegate::confirmUploadFromOtherProgram(const std::string& message, const std::string& introduction,
                                                   const std::vector<kit::URL>& urls, const std::string& uploadTitle) {
    std::vector<std::string> paths;
    for (const auto& url : urls) {
        paths.push_back(VNTFilesFromOtherPrograms::description(url));
    }
    auto alert = kit::make<kit::Alert>();
    alert->setAlertStyle(kit::AlertStyle::Warning);
    alert->setMessageText(message);
    alert->setInformativeText(questionListing(introduction, paths));
    alert->setDetailedText(questionDetails(paths));
    auto upload = alert->addButtonWithTitle(uploadTitle);
    auto cancel = alert->addButtonWithTitle(kCancelButtonTitle);
    // Return answers Cancel: nothing leaves the computer unless the user chose Upload.
    upload->setKeyEquivalent("");
    cancel->setKeyEquivalent("\r");
    return alert->runModal() == kit::kAlertFirstButtonReturn;
}

// ---- actions ----

void VNTAppDelegate::onReloadFileLinks(const kit::Ref<kit::Object>&) {
    if (auto list = fileLinksList()) {
        list->load();
    }
}

void VNTAppDelegate::emailSupport(const kit::Ref<kit::Object>&, bool includingLogs) {
    if (VNTSupport::canContact()) {
        kit::make<VNTSupport>()->contactAsyncIncludingLogs(includingLogs);
    }
}

void VNTAppDelegate::enableVerboseLogging(const kit::Ref<kit::Object>&) {
    auto alert = kit::make<kit::Alert>();
    alert->setAlertStyle(kit::AlertStyle::Informational);
    alert->setMessageText(kRestartMessage);
    alert->setInformativeText(kRestartInformative);
    alert->addButtonWithTitle("Restart");
    alert->addButtonWithTitle(kCancelButtonTitle);
    if (alert->runModal() != kit::kAlertFirstButtonReturn) {
        return;
    }
    VNTLog::shared()->setVerboseEnabled(true);
    showVerboseLoggingItems(true);
    if (auto failure = relaunch()) {
        VNTLogError("Relaunch failed: {}", failure->localizedDescription());
    }
}

void VNTAppDelegate::disableVerboseLogging(const kit::Ref<kit::Object>&) {
    VNTLog::shared()->setVerboseEnabled(false);
    showVerboseLoggingItems(false);
}

void VNTAppDelegate::quit(const kit::Ref<kit::Object>&) { kit::Application::shared()->terminate(nullptr); }

void VNTAppDelegate::showVerboseLoggingItems(bool verboseEnabled) {
    if (auto item = enableVerboseLoggingMenuItem()) {
        item->setHidden(verboseEnabled);
    }
    if (auto item = disableVerboseLoggingMenuItem()) {
        item->setHidden(!verboseEnabled);
    }
}
