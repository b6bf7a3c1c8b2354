/*
 * Sets up the process-wide state a host needs, namely the default keychain, the extra certificates
 * and the main bundle, and offers the matching failure text and exit. The steps of prepare run in
 * that order, and the error popover's interface file comes last because it is looked up through
 * the main bundle.
 */
#include "HostSupport/HostProcess.h"

#include <errno.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <system_error>

#include "Common/Utilities/Log/VNTLog.h"
#include "HostSupport/NoticingKeychain.h"
#include "Utilities/NSBundle+VantoraUtils.h"
#include "Utilities/NSError+VantoraUtils.h"
#include "Utilities/ui/VNTErrorPopover.h"
#include "foundation/Bundle.h"
#include "network/TrustSettings.h"
#include "services/Keychain.h"
#include "services/MemoryKeychain.h"

namespace HostProcess {

std::optional<std::string> prepare(bool memoryKeychain, const std::string& caFile, const std::string& bundleIdentifier) {
    if (memoryKeychain) {
        kit::Keychain::setDefaultKeychain(std::make_shared<kit::MemoryKeychain>());
    } else {
        kit::Keychain::setDefaultKeychain(std::make_shared<NoticingKeychain>(kit::Keychain::defaultKeychain(), [] {
            std::cerr << program_invocation_short_name
                      << ": no Secret Service answered; the sign-in holds for this run only and will not be "
                         "remembered\n";
        }));
    }
    // A CA file that cannot be used ends the setup here, with the keychain already replaced but no
    // main bundle configured.
    if (!caFile.empty()) {
        if (auto error = kit::TrustSettings::setAdditionalCertificatesFile(caFile)) {
            return "cannot use the CA file: " + reason(error);
        }
    }
    // The folder of the program's resources stands for the application bundle.
    std::error_code error;
    // The link names the running program's file whatever the working directory is; the working
    // directory serves only when the link cannot be read.
    const auto executable = std::filesystem::read_symlink("/proc/self/exe", error);
    const auto programFolder = error ? std::filesystem::current_path() : executable.parent_path();
    kit::Bundle::configureMainBundle(resourceFolder(programFolder).string(), bundleIdentifier,
                                     {{"CFBundleShortVersionString", VNT_VERSION}, {"CFBundleVersion", VNT_BUILD_NUMBER}});
    // The interface file of the error buttons' popover (a locked setting's reason).
    if (auto utilities = VantoraUtils::loadBundleWithName(*kit::Bundle::mainBundle(), VNTErrorPopover::kBundleName)) {
        VNTErrorPopover::registerNib(utilities);
    }
    return std::nullopt;
}

std::filesystem::path resourceFolder(const std::filesystem::path& programFolder) {
    // If the relative path is ../share/vantora, a program in /usr/bin gets /usr/share/vantora
    // after normalizing.
    const auto installed = programFolder / VNT_RESOURCES_FROM_PROGRAMS;
    std::error_code error;
    return std::filesystem::is_directory(installed, error) ? installed.lexically_normal() : programFolder;
}

// An empty text counts as no text, so the search moves on to the next source; a null error ends as
// "unknown error".
std::string reason(const kit::Ref<kit::Error>& error) {
    if (auto why = VantoraUtils::whyNearest(error); why && !why->empty()) {
        return *why;
    }
    if (auto what = VantoraUtils::whatNearest(error); what && !what->empty()) {
        return *what;
    }
    return error ? error->localizedDescription() : std::string("unknown error");
}

// _Exit runs no exit handlers or static destructors and need not flush buffers, so output not
// flushed here could be lost.
void exitNow(int status) {
    VNTLog::shared()->flush();
    std::cout.flush();
    std::cerr.flush();
    std::_Exit(status);
}

}  // namespace HostProcess
