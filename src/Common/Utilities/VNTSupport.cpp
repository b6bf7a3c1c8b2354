/*
 * Gathers device, system and version lines into a mail composer, adds the log archive or a note on
 * its failure, then sets the subject and recipient and opens the mail. The body items are added in
 * reading order.
 */
#include "Common/Utilities/VNTSupport.h"

#include <string>

#include "Common/Utilities/Log/VNTLog.h"
#include "Utilities/UIDevice.h"
#include "Utilities/VNTMailComposer.h"
#include "foundation/Bundle.h"

namespace {

// A text value of the main bundle's info dictionary; empty when it has none.
std::string infoText(const char* key) {
    const auto info = kit::Bundle::mainBundle()->infoDictionary();
    // The end check must come first, since the iterator may not be read otherwise. A value that is
    // not a string, such as a number, counts as missing.
    const auto found = info.find(key);
    return found != info.end() && found->is_string() ? found->get<std::string>() : std::string();
}

}  // namespace

bool VNTSupport::canContact() { return VNTMailComposer::canCompose(); }

void VNTSupport::contactAsyncIncludingLogs(bool includeLogs, const std::function<void()>& completion) {
    auto composer = kit::make<VNTMailComposer>();
    auto device = UIDevice::currentDevice();
    composer->addBodyItem("Device: " + device->model() + " (" + device->platform() + ").");
    composer->addBodyItem("System: " + device->systemName() + " " + device->systemVersionDescription() + ".");
    const auto version = infoText("CFBundleShortVersionString");
    composer->addBodyItem("Application version: " + version + " (" + infoText("CFBundleVersion") + ").");
    if (includeLogs) {
        kit::Ref<kit::Error> error;
        // An archive takes precedence: the error is looked at just when there is none.
        const auto archive = VNTLog::shared()->zip(&error);
        if (archive) {
            composer->addBodyItem("Logs: attached.");
            composer->addAttachmentItem(*archive);
        } else if (error) {
            composer->addBodyItem("Logs: preparing failed. Error:\n" + error->localizedDescription() + "\n");
        } else {
            // No archive and no reason: the mail must neither claim nor attach one.
            composer->addBodyItem("Logs: preparing failed.");
        }
    }
    composer->addBodyItem("\n\n");
    // For version "2.1" the subject ends in "Support (version 2.1)"; a missing version leaves that
    // place blank.
    composer->setSubject(std::string("Vantora Mac OS") + " Support (version " + version + ")");
    composer->setToRecipients({kSupportAddress});
    composer->composeAsyncWithCompletion(completion);
}
