#include "VantoraShareSheet/ShareSheet.h"

#include <iostream>
#include <mutex>
#include <utility>

#include "HostSupport/DesktopClientBus.h"
#include "Launcher/AppDelegate.h"
#include "appkit/Application.h"
#include "appkit/TextField.h"
#include "foundation/DispatchQueue.h"
#include "foundation/ItemProvider.h"
#include "foundation/URL.h"
#include "services/ApplicationService.h"
#include "services/ExtensionItem.h"
#include "services/Workspace.h"

namespace {

// A shared file as the system hands it over: a file URL, delivered later from another thread.
kit::Ref<kit::ItemProvider> providerForFile(const std::filesystem::path& file) {
    auto provider = kit::make<kit::ItemProvider>();
    const kit::URL url = kit::URL::fileURLWithPath(file.string());
    provider->registerItemForTypeIdentifier(kit::kUTTypeFileURL, [url](kit::ItemProvider::Completion completion) {
        kit::DispatchQueue::global().async([url, completion] { completion(url, nullptr); });
    });
    return provider;
}

// The room the caption takes above the extension's view.
constexpr double kCaptionHeight = 36;

std::string joinedNames(const std::vector<std::filesystem::path>& files, const std::string& separator) {
    std::string names;
    for (const auto& file : files) {
        names += (names.empty() ? "" : separator) + file.filename().string();
    }
    return names;
}

// What the sheet says it shares: the file's name, or the count and the names of several.
std::string filesCaption(const std::vector<std::filesystem::path>& files) {
    const auto names = joinedNames(files, ", ");
    return files.size() == 1 ? names : std::to_string(files.size()) + " files: " + names;
}

// The URLs go to the client's instance in one request; the bus starts it from its service
// file, or else the client beside this program is started. `undelivered` gets the bus's
// reason when it did not take them.
void handOver(const std::vector<std::string>& uris, std::optional<std::string>& undelivered) {
    if (uris.empty()) {
        return;
    }
    std::string problem;
    const bool taken = kit::ApplicationService::open(DesktopClientBus::kBusName, uris, true, &problem) ||
                       (kit::make<AppDelegate>()->ensureDesktopRuns(false) &&
                        kit::ApplicationService::open(DesktopClientBus::kBusName, uris, false, &problem));
    if (!taken) {
        undelivered = problem;
    }
}

}  // namespace

ShareSheet::ShareSheet(const std::vector<std::filesystem::path>& files, bool printURLs) : files_(files) {
    if (printURLs) {
        auto lock = std::make_shared<std::mutex>();
        kit::Workspace::sharedWorkspace()->setURLOpener([lock](const kit::URL& url) {
            std::lock_guard guard(*lock);
            std::cout << url.absoluteString() << std::endl;
            return true;
        });
    } else {
        // The URLs of one request are handed to the client's instance together when the request
        // ends, so that it asks about the files shared together in one question.
        kit::Workspace::sharedWorkspace()->setURLOpener([pending = pending_](const kit::URL& url) {
            pending->push_back(url.absoluteString());
            return true;
        });
    }
    std::vector<kit::Ref<kit::ItemProvider>> attachments;
    for (const auto& file : files) {
        attachments.push_back(providerForFile(file));
    }
    auto item = kit::make<kit::ExtensionItem>();
    item->setAttachments(std::move(attachments));
    request_ = kit::make<kit::ExtensionContext>(std::vector<kit::Ref<kit::ExtensionItem>>{item});
    request_->setEndHandler([pending = pending_, undelivered = undelivered_](const kit::Ref<kit::ExtensionContext>&) {
        handOver(std::exchange(*pending, {}), *undelivered);
        kit::Application::shared()->stop();
    });

    // The extension's principal object, made as the system makes it, with its nib.
    VNTShareExtensionViewController::registerNib(kit::Bundle::mainBundle());
    extension_ = kit::make<VNTShareExtensionViewController>();
    extension_->setExtensionContext(request_);
}

ShareSheet::~ShareSheet() {
    if (closeObserver_) {
        kit::NotificationCenter::defaultCenter().removeObserver(*closeObserver_);
    }
    kit::Workspace::sharedWorkspace()->setURLOpener(nullptr);
}

kit::Ref<kit::Window> ShareSheet::show() {
    if (!window_) {
        window_ = kit::Window::windowWithContentViewController(extension_);
        window_->setTitle("Send with Vantora");
        // The files named above the choice; the tip lists them all when the line is too short.
        auto size = window_->contentView()->frame().size;
        window_->setContentSize({size.width, size.height + kCaptionHeight});
        auto caption = kit::TextField::labelWithString(filesCaption(files_));
        caption->setFrame({20, size.height, size.width - 40, 20});
        caption->setToolTip(joinedNames(files_, "\n"));
        window_->contentView()->addSubview(caption);
        // The user closed the sheet: as Cancel.
        kit::WeakRef<VNTShareExtensionViewController> weakExtension = extension_;
        kit::WeakRef<kit::ExtensionContext> weakRequest = request_;
        closeObserver_ = kit::NotificationCenter::defaultCenter().addObserver(
            kit::kWindowWillCloseNotification, window_.get(), [weakExtension, weakRequest](const kit::Notification&) {
                auto extension = weakExtension.lock();
                auto request = weakRequest.lock();
                if (extension && request && request->state() == kit::ExtensionContext::State::Open) {
                    extension->cancel(nullptr);
                }
            });
    }
    window_->makeKeyAndOrderFront();
    return window_;
}
