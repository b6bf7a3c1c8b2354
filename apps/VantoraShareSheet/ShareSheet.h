#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "ShareExtension/VNTShareExtensionViewController.h"
#include "appkit/Window.h"
#include "foundation/NotificationCenter.h"
#include "services/ExtensionContext.h"

// The system's share sheet around the share extension: the shared files as one item of an
// extension request, the extension's principal object with its nib in a window of its own,
// and the URLs the extension opens, which go to the desktop client's running instance over
// the session bus (the client is started when none runs) or, when asked, to standard
// output; the URLs of one request go to the instance together, as one request, when it ends.
// Above the extension's choice the sheet names the files it shares, as the system's
// sheet does. The application stops when the request ends; closing the sheet's window
// cancels a request still open. Main thread only.
class ShareSheet {
public:
    ShareSheet(const std::vector<std::filesystem::path>& files, bool printURLs);
    ~ShareSheet();
    ShareSheet(const ShareSheet&) = delete;
    ShareSheet& operator=(const ShareSheet&) = delete;

    // Makes the sheet's window (once) and orders it front.
    kit::Ref<kit::Window> show();
    kit::Ref<kit::Window> window() const { return window_; }
    const kit::Ref<VNTShareExtensionViewController>& extension() const { return extension_; }
    const kit::Ref<kit::ExtensionContext>& request() const { return request_; }
    // The bus's reason when the desktop client did not take a URL; none when it took them all.
    const std::optional<std::string>& undelivered() const { return *undelivered_; }

private:
    std::shared_ptr<std::optional<std::string>> undelivered_ = std::make_shared<std::optional<std::string>>();
    // The URLs the extension opened in the request, handed over when it ends.
    std::shared_ptr<std::vector<std::string>> pending_ = std::make_shared<std::vector<std::string>>();
    kit::Ref<kit::ExtensionContext> request_;
    kit::Ref<VNTShareExtensionViewController> extension_;
    std::vector<std::filesystem::path> files_;
    kit::Ref<kit::Window> window_;
    std::optional<kit::NotificationCenter::Token> closeObserver_;
};
