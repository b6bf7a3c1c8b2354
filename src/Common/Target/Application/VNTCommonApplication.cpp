/*
 * Takes the client from launch to sign-out. willLaunch loads the stored state that didLaunch
 * relies on, such as the server path that decides whether reachability is watched. didLaunch
 * installs the format and serializers before it registers the API queue and starts the monitor.
 * logOut takes the account down in a strict order: the logout task is built, the API starts over,
 * running work is cancelled, the key is forgotten, and only then is the task queued. Folder
 * creation and cleanup extend the base class's steps.
 */
#include "Common/Target/Application/VNTCommonApplication.h"

#include <optional>
#include <string>

#include "Common/API/Attachment/VNTAttachmentSerializers.h"
#include "Common/API/Attachment/VNTRemoteAttachmentsCacheStorage.h"
#include "Common/API/JSON/Serializer/VNTApiJsonSerializer.h"
#include "Common/API/JSON/Serializer/VNTClientInfoJsonSerializer.h"
#include "Common/API/JSON/Serializer/VNTFeaturesJsonSerializer.h"
#include "Common/API/JSON/Serializer/VNTRetrieveApiKeyJsonSerializer.h"
#include "Common/API/FileLink/VNTFileLinkSerializers.h"
#include "Common/API/FileLink/VNTFileLinksSharedStorage.h"
#include "Common/API/FileRequest/VNTFileRequestSerializers.h"
#include "Common/API/Message/VNTInboxMessagesSharedStorage.h"
#include "Common/API/Message/VNTMessageSerializers.h"
#include "Common/API/Message/VNTSentMessagesSharedStorage.h"
#include "Common/API/Upload/VNTUploadSerializers.h"
#include "Common/API/VNTAccount.h"
#include "Common/API/VNTApi.h"
#include "Common/API/VNTApiFormat.h"
#include "Common/API/VNTApiOperationQueue.h"
#include "Common/API/VNTClientInfo.h"
#include "Common/API/VNTFeatures.h"
#include "Common/API/VNTLogout.h"
#include "Common/API/VNTRetrieveApiKey.h"
#include "Common/API/VNTTargetLogout.h"
#include "Common/Client/VNTClient.h"
#include "Common/Target/Preferences/VNTPreferences.h"
#include "Common/Utilities/Log/VNTLog.h"
#include "Common/Utilities/NSURL+Path.h"
#include "Utilities/NSFileManager+VantoraUtils.h"
#include "Utilities/NSURL+VantoraUtils.h"
#include "appkit/Application.h"
#include "foundation/Bundle.h"
#include "foundation/DispatchQueue.h"
#include "foundation/FileManager.h"
#include "services/AnalyticsClient.h"

namespace {

// A fresh serializer for each slot of the class's JSON entry.
template <class Serializer>
void install(VNTApiSerializerTable& table) {
    table.setEntry(kVNTApiFormatTypeJSON,
                   {{kApiRequestSerializer, kit::make<Serializer>()}, {kApiResponsSerializer, kit::make<Serializer>()}});
}

// Gives none when the info dictionary is no object, the key is missing, or its value is empty or
// no string. The type is tested before the text is read, since get<std::string>() throws on any
// other JSON type.
std::optional<std::string> analyticsAppSecret() {
    const auto info = kit::Bundle::mainBundle()->infoDictionary();
    if (!info.is_object()) {
        return std::nullopt;
    }
    auto value = info.find(VNTCommonApplication::kAnalyticsAppSecretInfoKey);
    if (value == info.end() || !value->is_string() || value->get<std::string>().empty()) {
        return std::nullopt;
    }
    return value->get<std::string>();
}

// An absent folder is skipped, so callers can pass the optional results of Path straight in.
void cleanup(const std::optional<kit::URL>& folder) {
    if (folder) {
        VantoraUtils::cleanupDirectoryAtPath(*kit::FileManager::defaultManager(), folder->path(), nullptr);
    }
}

void create(const std::optional<kit::URL>& folder) {
    if (folder) {
        VantoraUtils::createDirectoryIfNeededAtPath(*kit::FileManager::defaultManager(), folder->path(), true,
                                                    nullptr);
    }
}

}  // namespace

// Also null while no application object exists yet, so callers must check the result.
kit::Ref<VNTCommonApplication> VNTCommonApplication::sharedApplication() {
    auto application = kit::Application::shared();
    return application ? std::dynamic_pointer_cast<VNTCommonApplication>(application->delegate()) : nullptr;
}

void VNTCommonApplication::willLaunch() {
    VNTTargetApplication::willLaunch();
    VNTPreferences::shared()->load();
    VNTLog::shared()->setup();
    VNTAccount::shared()->load();
}

void VNTCommonApplication::didLaunch() {
    VNTTargetApplication::didLaunch();
    if (auto secret = analyticsAppSecret()) {
        // Started on a background queue so that the launch does not wait for it. The block takes
        // its own copy of the secret, because the local optional is gone by the time it may run.
        kit::DispatchQueue::global().async([secret = *secret] {
            kit::AnalyticsClient::shared()->start(
                secret, {kit::AnalyticsService::Analytics, kit::AnalyticsService::Crashes});
        });
    }
    // Must come before the queue and the monitor go to work: a reachability notice can make the
    // queue fetch the client info, and that request needs its serializers.
    installFormat();
    // Registration is what lets logOut find this queue and cancel its tasks.
    registerQueue(VNTApi::shared()->queue());
    // Without a stored server path the monitor stays idle and connected() keeps its initial false.
    if (!VNTAccount::shared()->serverPath().empty()) {
        VNTClient::sharedInstance()->startMonitoringNetworkReachability();
    }
    VNTLogInfo("Application did finish launching");
    VNTLogVerbose("Application path [{}]", kit::Bundle::mainBundle()->bundlePath());
}

void VNTCommonApplication::cleanupFolders() {
    VNTTargetApplication::cleanupFolders();
    cleanup(Path::pickerTempDirectory());
    cleanup(Path::uploadSharedTempDirectory());
    // The picker and list upload folders lie inside it and go with it.
    cleanup(VantoraUtils::temporaryDirectory());
}

void VNTCommonApplication::createFolders() {
    VNTTargetApplication::createFolders();
    // A failure here is only logged; the other folders are still created.
    kit::Ref<kit::Error> error;
    if (!VantoraUtils::temporaryDirectory(&error)) {
        // Uploads of folders and drags of links need it: they fail rather than write to a
        // folder that others may reach.
        VNTLogError("No private temporary folder can be made; nothing is written to the temporary folder: {}",
                    VNTLogErrorText(error));
    }
    create(Path::pickerTempDirectory());
    create(Path::uploadSharedTempDirectory());
    // The two API cache folders have no counterpart in this class's cleanupFolders, unlike the
    // working folders above.
    create(Path::apiCacheDirectory());
    create(Path::apiCacheSharedDirectory());
}

// The serializers go into a table shared by the whole request class, so one installation serves
// its later requests. The entries are keyed by the same JSON type that the format carries; a new
// request class needs its own entry here before its first request is sent.
void VNTCommonApplication::installFormat() {
    VNTApi::shared()->setFormat(kit::make<VNTApiFormat>(kVNTApiFormatTypeJSON, kVNTApiFormatContentTypeJSON));
    install<VNTRetrieveApiKeyJsonSerializer>(VNTRetrieveApiKey::serializers());
    install<VNTFeaturesJsonSerializer>(VNTFeatures::serializers());
    install<VNTClientInfoJsonSerializer>(VNTClientInfo::serializers());
    VNTInstallAttachmentSerializers();
    VNTInstallFileLinkSerializers();
    VNTInstallUploadSerializers();
    VNTInstallMessageSerializers();
    VNTInstallFileRequestSerializers();
    // The logout uses the general VNTApiJsonSerializer instead of one of its own.
    install<VNTApiJsonSerializer>(VNTLogout::serializers());
}

void VNTCommonApplication::logOut() {
    // Made first, while the account still holds the key its request carries.
    auto task = VNTTargetLogout::targetLogout();
    // Comes before the cancellation so that the API already has its fresh queue when the old tasks
    // end.
    VNTApi::shared()->logOut();
    // The signed-out account's tasks end with it: a task still waiting, or between two of its
    // requests, would otherwise send the rest without a key and report the server's refusal
    // to a window that is gone. Cancelled tasks report nothing.
    for (const auto& queue : queues()) {
        queue->cancelAllOperations();
    }
    VNTAccount::shared()->logOut();
    // When a monitor was running, this also posts the notice that turns connected() false.
    VNTClient::sharedInstance()->stopMonitoringNetworkReachability();
    // The queue is asked for again because the API's logOut replaced it. Adding the task before
    // the loop above could have it cancelled with the old account's work. It can still run after
    // the key is forgotten, since it captured the key when it was made.
    VNTApi::shared()->queue()->addOperation(task);
    // The next account must not see this one's lists.
    VNTFileLinksSharedStorage::shared()->setItems(std::nullopt);
    VNTRemoteAttachmentsCacheStorage::shared()->setItems(std::nullopt);
    VNTInboxMessagesSharedStorage::shared()->setItems(std::nullopt);
    VNTSentMessagesSharedStorage::shared()->setItems(std::nullopt);
}
