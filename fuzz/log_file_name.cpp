// Names of the files in the log folder, which anyone who can write there may choose.
#include <cstddef>
#include <cstdint>
#include <string>

#include "Common/Utilities/Log/VNTLogFileSink.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string name = "com.example.app " + std::string(reinterpret_cast<const char*>(data), size) + ".log";
    VNTLogFileSink::stampOfFileName(name, "com.example.app");
    return 0;
}
