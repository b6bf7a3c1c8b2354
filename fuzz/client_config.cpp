// The client configuration file beside the program.
#include <cstddef>
#include <cstdint>
#include <string>

#include "Common/Utilities/Log/VNTLog.h"
#include "Desktop/Auth/VNTAuthenticationViewController.h"

// Turns logging off, then hands the input bytes as the configuration's text to the reader; the
// result is dropped, so only a failure inside counts.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    VNTGlobalLogLevel = VNTLogLevelOff;
    const std::string contents(reinterpret_cast<const char*>(data), size);
    VNTAuthenticationViewController::serverPathInClientConfig(contents, "clientConfig.json");
    return 0;
}
