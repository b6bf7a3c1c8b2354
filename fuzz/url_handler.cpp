// URLs of the application's scheme from other programs: both forms the desktop's handler
// reads, and the share extension's form written for a path and read by the handler.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "Desktop/App/VNTAppDelegate.h"
#include "ShareExtension/VNTShareExtensionViewController.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    VNTAppDelegate::filesInURL(text);
    // The share extension writes a path into its form, which the handler then reads.
    if (auto url = VNTShareExtensionViewController::URLForFile("vantora://linkfile", "/" + std::string(text))) {
        VNTAppDelegate::filesInURL(url->absoluteString());
    }
    return 0;
}
