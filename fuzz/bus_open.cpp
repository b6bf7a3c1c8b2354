// The URIs another program sends to the running client in a session-bus Open request (one
// a line): how the request is read, which named files and folders the client takes, the
// files that the vantora:// URLs among them name, and the question that lists them.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Desktop/App/VNTAppDelegate.h"
#include "Desktop/App/VNTFilesFromOtherPrograms.h"
#include "VantoraDesktop/DesktopInstance.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> uris;
    while (!text.empty()) {
        const auto end = text.find('\n');
        uris.emplace_back(text.substr(0, end));
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    }
    const auto request = DesktopInstance::requestOf(uris);
    auto named = request.files;
    for (const auto& url : request.urls) {
        if (const auto files = VNTAppDelegate::filesInURL(url)) {
            named.insert(named.end(), files->begin(), files->end());
        }
    }
    const auto taken = VNTFilesFromOtherPrograms::take(named);
    // Whatever is taken lies outside the kernel's own file systems.
    for (const auto* paths : {&taken.files, &taken.folders}) {
        for (const auto& url : *paths) {
            const std::string path = url.path();
            if (path.starts_with("/proc/") || path.starts_with("/sys/") || path == "/proc" || path == "/sys") {
                __builtin_trap();
            }
        }
    }
    std::vector<std::string> shown;
    for (const auto& url : taken.files) {
        shown.push_back(VNTFilesFromOtherPrograms::description(url));
    }
    VNTAppDelegate::questionListing("Another program asks:", shown);
    return 0;
}
