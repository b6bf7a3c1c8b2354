#include "HostSupport/HostProcess.h"

#include <filesystem>
#include <memory>
#include <system_error>

#include "foundation/Bundle.h"
#include "network/TrustSettings.h"
#include "services/Keychain.h"
#include "services/MemoryKeychain.h"

namespace HostProcess {

std::optional<std::string> prepare(bool memoryKeychain, const std::string& caFile, const std::string& bundleIdentifier) {
    if (memoryKeychain) {
        kit::Keychain::setDefaultKeychain(std::make_shared<kit::MemoryKeychain>());
    }
    if (!caFile.empty()) {
        if (auto error = kit::TrustSettings::setAdditionalCertificatesFile(caFile)) {
            return "cannot use the CA file: " + error->localizedDescription();
        }
    }
    // The program's own folder stands for the application bundle.
    std::error_code error;
    const auto executable = std::filesystem::read_symlink("/proc/self/exe", error);
    kit::Bundle::configureMainBundle(
        error ? std::filesystem::current_path().string() : executable.parent_path().string(), bundleIdentifier);
    return std::nullopt;
}

}  // namespace HostProcess
