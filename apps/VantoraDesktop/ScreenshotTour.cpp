/*
 * Drives the real client through its windows and menus and writes a picture of each step. Every
 * step follows one pattern: trigger the user's action, let the run loop settle, take the picture,
 * then close what was opened so that the next step starts clean. Problems do not stop the tour;
 * they add to a shared failure count that decides the exit status. The signed-in steps need an
 * account and a main window, so signing in and uploading sample links come first and signing out
 * comes last.
 */
#include "ScreenshotTour.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <iostream>
#include <string_view>
#include <utility>

#include "Common/API/FileLink/VNTFileLink.h"
#include "Common/API/VNTAccount.h"
#include "Framework/RemoteList/VNTRemoteListCell.h"
#include "Desktop/Lists/VNTTabsControllerOSX.h"
#include "Desktop/Preferences/VNTPreferencesWindowController.h"
#include "Utilities/NSFileManager+VantoraUtils.h"
#include "Utilities/NSURL+VantoraUtils.h"
#include "Utilities/ui/VNTTabView.h"
#include "appkit/Application.h"
#include "appkit/Menu.h"
#include "appkit/Toolbar.h"
#include "foundation/Clock.h"
#include "foundation/FileManager.h"
#include "foundation/POSIXError.h"
#include "foundation/RunLoop.h"
#include "qt/QtPresenter.h"
#include "qt/QtScreenshotStage.h"

namespace {

using Stage = kit::qt::QtScreenshotStage;

// The sample files uploaded into the file-link list: more rows than its window shows.
constexpr int kSampleFileCount = 9;

// The second part of each pair ends the picture's file name. The order matters at the end of the
// tour, which stays in the last theme.
const std::pair<Stage::Theme, const char*> kThemes[] = {{Stage::Theme::Light, "light"}, {Stage::Theme::Dark, "dark"}};

// Replaces each byte on its own, so "My Files" becomes "my-files" and "A & B" becomes "a---b". The
// casts are needed because the character functions are undefined for negative char values.
std::string fileNamePart(std::string text) {
    for (auto& c : text) {
        c = std::isalnum(static_cast<unsigned char>(c)) ? char(std::tolower(static_cast<unsigned char>(c))) : '-';
    }
    return text;
}

// Makes a new file with the text, failing when anything (a link too) is at the path.
bool writeNewFile(const std::string& path, std::string_view text, kit::Ref<kit::Error>* error) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    // A short write counts as a failure too, since only the full length is accepted.
    bool written = fd >= 0 && ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    // Saved here because the close below may change errno.
    const int code = errno;
    if (fd >= 0) {
        // close stands first in the condition so that the descriptor is released even when the
        // write failed.
        written = ::close(fd) == 0 && written;
    }
    if (!written) {
        *error = kit::makePOSIXError(code, "write", path);
    }
    return written;
}

// The window ordered in since `before` was taken; none when none was.
kit::Ref<kit::Window> newWindow(const std::vector<kit::Ref<kit::Window>>& before) {
    for (const auto& window : kit::Window::windows()) {
        if (window->isVisible() && std::find(before.begin(), before.end(), window) == before.end()) {
            return window;
        }
    }
    return nullptr;
}

}  // namespace

int ScreenshotTour::run(const std::function<bool()>& signIn) {
    // An account that is already signed in skips the sign-in pictures and goes straight to the
    // main window.
    if (!VNTAccount::shared()->authenticated()) {
        for (const auto& [theme, name] : kThemes) {
            Stage::setTheme(theme);
            auto auth = delegate_->authWindowController();
            // The second theme finds the window still open from the first and only takes it again.
            if (!auth || !auth->window()->isVisible()) {
                delegate_->showAuthWindow(false);
                // Asked for again because showing the window may have created its controller.
                auth = delegate_->authWindowController();
            }
            settle();
            take(auth ? auth->window() : nullptr, std::string("signin-") + name);
        }
        if (!signIn) {
            return failures_ == 0 ? 0 : 1;
        }
        if (!signIn()) {
            // A failed sign-in ends the tour with 1 whatever was counted before, as no later step
            // can work without an account.
            return 1;
        }
    }
    if (!delegate_->mainController()) {
        delegate_->showMainWindow(false);
    }
    // Done once before the theme loop, so both themes show the same links. A failure is only
    // counted and the other windows are still taken.
    if (!uploadSampleFile()) {
        std::cerr << "VantoraDesktop: the sample file for the file-link list did not upload\n";
        ++failures_;
    }
    for (const auto& [theme, name] : kThemes) {
        Stage::setTheme(theme);
        takeSignedInWindows(name);
    }
    // Has to be the last step: it signs out, and the steps above need the account.
    takeReturningSignIn();
    return failures_ == 0 ? 0 : 1;
}

void ScreenshotTour::takeSignedInWindows(const std::string& theme) {
    // The tabs come first and end on the first tab again, which is the state the steps below start
    // from.
    takeMainWindowTabs(theme);
    auto main = delegate_->mainController();
    // New Message and Request Files are enabled once the account's client info is loaded.
    waitFor([&] { return main->buttonNewMessage()->isEnabled() && main->buttonFileRequest()->isEnabled(); });
    takeWindowOpenedBy(main->buttonNewMessage(), "new-message-" + theme);
    takeWindowOpenedBy(main->buttonFileRequest(), "request-files-" + theme);
    takeLinkOptions(theme);
    takePreferences(theme);
    takeMenus(theme);
    takeMenuBarPanel(theme);
    takeAlert(theme);
}

void ScreenshotTour::takeMainWindowTabs(const std::string& theme) {
    auto main = delegate_->mainController();
    auto tabs = std::dynamic_pointer_cast<VNTTabsControllerOSX>(main->tabsController());
    if (!tabs) {
        std::cerr << "VantoraDesktop: the main window has no tabs\n";
        ++failures_;
        return;
    }
    // The buttons are gathered before any is clicked, so the loop below does not walk the subviews
    // while clicks change them.
    std::vector<kit::Ref<kit::Button>> buttons;
    for (const auto& subview : tabs->view()->subviews()) {
        if (auto tab = std::dynamic_pointer_cast<VNTTabView>(subview); tab && tab->button()) {
            buttons.push_back(tab->button());
        }
    }
    for (const auto& button : buttons) {
        button->performClick(button);
        settle();
        // A tab titled "My Files" in the dark theme gives "main-my-files-dark".
        take(main->view()->window(), "main-" + fileNamePart(button->title()) + "-" + theme);
    }
    if (!buttons.empty()) {
        // Back to the first tab, so that the following steps and the next theme begin from the
        // same view.
        buttons.front()->performClick(buttons.front());
        settle();
    }
}

void ScreenshotTour::takeWindowOpenedBy(const kit::Ref<kit::Button>& button, const std::string& name) {
    // The list has to be taken before the click; the window opened is the visible one that is not
    // in it.
    const auto before = kit::Window::windows();
    button->performClick(button);
    // Looked up right after the click, so the button must open its window before performClick
    // returns. Otherwise the result is null and take reports that it did not open.
    auto window = newWindow(before);
    settle();
    take(window, name);
    if (window) {
        window->close();
    }
}

void ScreenshotTour::takeLinkOptions(const std::string& theme) {
    auto files = delegate_->mainController()->myFilesTableViewController();
    auto list = files ? files->remoteList() : nullptr;
    // Null when the list is missing or its first item is no file link; either way the step is
    // counted as failed and skipped.
    auto link = list ? std::dynamic_pointer_cast<VNTFileLink>(list->remoteItemAtIndex(0)) : nullptr;
    if (!link) {
        std::cerr << "VantoraDesktop: no file link to show the options of\n";
        ++failures_;
        return;
    }
    files->showOptionsForFileLink(link);
    // Read after the call above, which is what opens the options window.
    auto options = files->fileLinkOptionsWindowController();
    settle();
    take(options ? options->window() : nullptr, "link-options-" + theme);
    if (options) {
        options->window()->close();
    }
}

void ScreenshotTour::takePreferences(const std::string& theme) {
    delegate_->showPreferences(nullptr);
    auto preferences = std::dynamic_pointer_cast<VNTPreferencesWindowController>(delegate_->preferencesWindowController());
    if (!preferences || !preferences->toolbar()) {
        std::cerr << "VantoraDesktop: the preferences window did not open\n";
        ++failures_;
        return;
    }
    for (const auto& item : preferences->toolbar()->items()) {
        preferences->selectToolbarItem(item->itemIdentifier());
        settle();
        take(preferences->window(), "preferences-" + fileNamePart(item->label()) + "-" + theme);
    }
    // Leaves the window on the General pane before it closes, rather than on the last pane of the
    // loop.
    preferences->selectToolbarItem(VNTPreferencesWindowController::kGeneralItemIdentifier);
    preferences->window()->close();
}

void ScreenshotTour::takeMenus(const std::string& theme) {
    auto main = delegate_->mainController();
    // A missing application menu is counted, but the row menus below do not depend on it and are
    // still taken.
    if (!Stage::openMenuBar(main->view()->window())) {
        std::cerr << "VantoraDesktop: the main window shows no application menu\n";
        ++failures_;
    } else {
        takeMenu("application-menu-" + theme);
    }
    auto files = main->myFilesTableViewController();
    auto table = files ? files->tableView() : nullptr;
    auto cell = table ? std::dynamic_pointer_cast<VNTRemoteListCell>(table->viewAtColumn(0, 0, false)) : nullptr;
    // The row's last tool is used as its More button below, so a row with fewer than two tools is
    // not accepted.
    if (!cell || !cell->tools() || cell->tools()->subviews().size() < 2) {
        std::cerr << "VantoraDesktop: the file-link list shows no row with its buttons\n";
        ++failures_;
        return;
    }
    Stage::rightClick(cell);
    // takeMenu also closes the menu, which must happen before the next one opens: its wait only
    // asks whether some menu is open.
    takeMenu("row-menu-" + theme);
    // When the last tool is no button nothing is clicked, and takeMenu counts the failure once its
    // wait has run out.
    auto more = std::dynamic_pointer_cast<kit::Button>(cell->tools()->subviews().back());
    if (more) {
        more->performClick(more);
    }
    takeMenu("row-more-menu-" + theme);
}

void ScreenshotTour::takeMenu(const std::string& name) {
    const auto path = (folder_ / (name + ".png")).string();
    if (!waitFor([] { return Stage::isMenuOpen(); })) {
        std::cerr << "VantoraDesktop: no menu opened for " << name << "\n";
        ++failures_;
        return;
    }
    report(name, path, Stage::takeMenu(path));
    // Closed even when the picture failed, else the next takeMenu would find this menu open and
    // take it under the wrong name.
    Stage::closeMenu();
    settle();
}

void ScreenshotTour::takeMenuBarPanel(const std::string& theme) {
    auto panel = delegate_->menuBarPanelController();
    if (!panel) {
        std::cerr << "VantoraDesktop: the application has no menu-bar panel\n";
        ++failures_;
        return;
    }
    // A click on the status item opens the panel with the main view in it. The panel closes
    // when it stops being the key window, as a menu does; on a busy display the focus that a
    // closed menu hands back can come after the panel opened, so a panel closed that way is
    // opened again, a few times at most.
    const auto name = "menu-bar-panel-" + theme;
    const auto path = (folder_ / (name + ".png")).string();
    std::string problem;
    for (int attempt = 0; attempt < 3; ++attempt) {
        delegate_->statusItemClicked();
        settle();
        auto window = panel->window();
        problem = window ? Stage::takeWindow(window, path) : std::string("it did not open");
        // Only a panel that has a window, gave no picture and is no longer visible is tried again.
        // A picture taken, no window at all, or a problem with a panel still showing ends the loop
        // at once.
        if (problem.empty() || !window || window->isVisible()) {
            break;
        }
    }
    // Reported once after the loop, so an attempt that failed before a good one is not counted.
    report(name, path, problem);
    // Closed as a click elsewhere closes it: the main view goes back into the main window,
    // which shows again.
    panel->setIsVisible(false);
    auto main = delegate_->mainController();
    // Both conditions are needed: the main view must have left the panel's window, and the window
    // it went back to must be showing before it is taken.
    waitFor([&] { return main->view()->window() != panel->window() && main->view()->window()->isVisible(); });
    settle();
    take(main->view()->window(), "menu-bar-panel-closed-" + theme);
}

void ScreenshotTour::takeAlert(const std::string& theme) {
    auto application = kit::Application::shared();
    // Found by its title, so a change of the menu's wording has to be made here as well.
    auto item = application->mainMenu() ? application->mainMenu()->itemWithTitle("Enable Verbose Logging") : nullptr;
    if (!item) {
        std::cerr << "VantoraDesktop: the application menu has no item that asks with an alert\n";
        ++failures_;
        return;
    }
    // The alert runs a modal session; the picture is taken and the alert cancelled from
    // inside it, as a person would answer it.
    const auto path = (folder_ / ("alert-" + theme + ".png")).string();
    // Queued before the action is sent, because sendAction does not return while the alert's modal
    // session runs. The session's own run loop then runs this block.
    kit::RunLoop::main()->perform([this, path, theme] {
        if (!waitFor([] { return Stage::isDialogShown(); })) {
            std::cerr << "VantoraDesktop: no alert showed\n";
            ++failures_;
        } else {
            report("alert-" + theme, path, Stage::takeDialog(path));
        }
        // Without a Cancel button to press the session is aborted instead; left open, it would
        // keep the sendAction below from returning.
        if (!Stage::pressDialogButton("Cancel")) {
            kit::Application::shared()->abortModal();
        }
    });
    application->sendAction(item->action(), item->target(), item);
    settle();
}

void ScreenshotTour::takeReturningSignIn() {
    auto application = kit::Application::shared();
    auto item = application->mainMenu() ? application->mainMenu()->itemWithTitle("Sign Out") : nullptr;
    if (!item) {
        std::cerr << "VantoraDesktop: the application menu has no Sign Out\n";
        ++failures_;
        return;
    }
    application->sendAction(item->action(), item->target(), item);
    // The controller is fetched anew on each check, as signing out may create the window only
    // while this wait runs.
    waitFor([&] {
        auto auth = delegate_->authWindowController();
        return auth && auth->window()->isVisible();
    });
    settle();
    auto auth = delegate_->authWindowController();
    // The name carries no theme because the picture is taken once, in the dark theme that the loop
    // in run set last.
    take(auth ? auth->window() : nullptr, "signin-returning");
}

bool ScreenshotTour::uploadSampleFile() {
    auto files = delegate_->mainController()->myFilesTableViewController();
    auto list = files ? files->remoteList() : nullptr;
    if (!list) {
        return false;
    }
    // Lets the list load first, so that links already in the account are counted below.
    settle();
    const auto hasLink = [&] {
        const auto items = list->allItems();
        int links = 0;
        for (const auto& item : items ? *items : std::vector<VNTRemoteList::Item>{}) {
            // A link counts only once it has a URL that is not a file URL.
            if (auto link = std::dynamic_pointer_cast<VNTFileLink>(item); link && link->url() && !link->url()->isFileURL()) {
                ++links;
            }
        }
        return links >= kSampleFileCount;
    };
    // An account that already holds nine or more links gets no further uploads.
    if (hasLink()) {
        return true;
    }
    // A fresh folder of an unguessable name inside the program's private temporary folder,
    // and a file made there exclusively: nothing another user planted is written to or sent.
    kit::Ref<kit::Error> failure;
    const auto staging = VantoraUtils::temporaryDirectory(&failure);
    if (!staging) {
        std::cerr << "VantoraDesktop: no private temporary folder for the sample file: "
                  << (failure ? failure->localizedDescription() : std::string("unknown error")) << "\n";
        return false;
    }
    auto fileManager = kit::FileManager::defaultManager();
    // The error is shared by this call and the writes below: once it is set, the loop stops or
    // never starts, and the check after it reports the cause and gives up.
    const auto folder = VantoraUtils::createTempDirectoryAtURL(*fileManager, *staging, &failure);
    // Enough links that the list scrolls.
    std::vector<std::string> paths;
    for (int index = 0; index < kSampleFileCount && !failure; ++index) {
        // Gives "Project plan.txt" first, then "Meeting notes 1.txt" up to "Meeting notes 8.txt".
        const auto name = index == 0 ? std::string("Project plan.txt") : "Meeting notes " + std::to_string(index) + ".txt";
        paths.push_back(folder.URLByAppendingPathComponent(name).path());
        writeNewFile(paths.back(), "Milestones, owners and dates of the project.\n", &failure);
    }
    if (failure) {
        std::cerr << "VantoraDesktop: could not write the sample file: " << failure->localizedDescription() << "\n";
        fileManager->removeItemAtPath(folder.path());
        return false;
    }
    kit::Application::shared()->openFiles(paths);
    const bool uploaded = waitFor(hasLink);
    // The wait above can end before the last upload does: with 3 links in the list beforehand, 6
    // new ones already make 9. The rest get time to finish here, before the folder with their
    // files is removed.
    settle();
    fileManager->removeItemAtPath(folder.path());
    return uploaded;
}

bool ScreenshotTour::waitFor(const std::function<bool()>& condition) const {
    // Runs the loop instead of sleeping, so that uploads and window changes go on meanwhile. The
    // deadline is set anew by each call, so the timeout bounds one wait and not the whole tour.
    return kit::RunLoop::current()->runUntil(condition, kit::Clock::now() + timeout_);
}

void ScreenshotTour::settle() const {
    // Before the sign-in there is no main controller, and only the fixed pause below applies.
    if (auto main = delegate_->mainController()) {
        auto queue = main->operationQueue();
        waitFor([&] { return !queue || queue->operations().empty(); });
    }
    // What the finished tasks hand to the main thread, and the frames it changes.
    kit::RunLoop::current()->runUntil([] { return false; }, kit::Clock::now() + std::chrono::milliseconds(300));
    // Draws what is still pending, so that the picture shows the state just reached.
    kit::qt::QtPresenter::shared()->flushFrame();
}

void ScreenshotTour::take(const kit::Ref<kit::Window>& window, const std::string& name) {
    const auto path = (folder_ / (name + ".png")).string();
    // A null window is allowed and becomes a failure under the picture's name, so callers need not
    // check for it.
    report(name, path, window ? Stage::takeWindow(window, path) : std::string("it did not open"));
}

void ScreenshotTour::report(const std::string& name, const std::string& path, const std::string& problem) {
    // An empty problem means success, the convention of the strings that the stage's calls return
    // here.
    if (!problem.empty()) {
        std::cerr << "VantoraDesktop: " << name << ": " << problem << "\n";
        ++failures_;
        return;
    }
    std::cout << path << std::endl;
}
