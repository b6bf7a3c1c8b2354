// The address of a file link as the server sends it: the link model takes it only when it is
// an http or https address, and whatever it takes is what drags, the clipboard, the browser
// and the redirect page get.
#include <cstddef>
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "Common/API/FileLink/VNTFileLink.h"
#include "Desktop/FileLinks/VNTRemoteFileLinksOSX.h"
#include "foundation/Object.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string address(reinterpret_cast<const char*>(data), size);
    const auto link = kit::make<VNTFileLink>(nlohmann::json{{"id", "1"}, {"filename", "a.pdf"}, {"url", address}});
    const auto url = link->url();
    // Only web addresses are kept, and a kept one is the one handed out.
    if (url && (!VNTFileLink::isWebURL(*url) || !(link->webURL() == url))) {
        __builtin_trap();
    }
    VNTRemoteFileLinksOSX::redirectHTMLForFileLink(*link);
    return 0;
}
