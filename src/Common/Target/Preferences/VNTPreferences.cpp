#include "Common/Target/Preferences/VNTPreferences.h"

#include <filesystem>
#include <system_error>

#include "Common/Utilities/Log/VNTLog.h"
#include "Common/Utilities/NSURL+Path.h"
#include "Utilities/NSError+VantoraUtils.h"
#include "foundation/FileContents.h"
#include "foundation/FileManager.h"
#include "foundation/KeyedArchiver.h"
#include "foundation/RegularFileContents.h"
#include "Utilities/NSFileManager+VantoraUtils.h"

namespace {

constexpr const char* kHelperName = "VantoraHelper";
// The program the helper's login item starts: the launcher, which the build and the install
// put beside the desktop application.
constexpr const char* kHelperProgram = "VantoraLauncher";

const std::set<std::string> kPreferencesFileClasses = {"NSDictionary", "NSDate", "NSNumber", "NSString"};

// The preferences are a few numbers and a date: only a regular file of at most this size is
// read, so that a pipe, a device or a huge file in its place cannot hold up the start. People
// keep the file as a link (a dotfile manager's): the link is followed to such a file.
constexpr std::uint64_t kMaximumPreferencesFileSize = 1024 * 1024;

std::optional<kit::ArchiveValue> readPreferencesFile() {
    auto bytes = kit::readRegularFileContents(Path::preferencesDirectory().path(), kMaximumPreferencesFileSize,
                                              nullptr, kit::SymbolicLinks::Followed);
    if (!bytes) {
        return std::nullopt;
    }
    auto root = kit::KeyedArchiver::unarchivedValue(*bytes, kPreferencesFileClasses);
    if (!root || !root->asDictionary()) {
        return std::nullopt;
    }
    return root;
}

// Where a save writes: preferences kept as a link to a file stay a link, and the file it
// reaches is replaced; anything else at the path is replaced by the new file.
std::string savedPreferencesPath(const std::string& path) {
    std::error_code ec;
    if (!std::filesystem::is_symlink(path, ec)) {
        return path;
    }
    const auto target = std::filesystem::canonical(path, ec);
    return !ec && std::filesystem::is_regular_file(target, ec) ? target.string() : path;
}

std::optional<bool> truthEntry(const kit::ArchiveValue& root, const char* key) {
    const auto* value = root.find(key);
    return value ? value->truthValue() : std::nullopt;
}

std::optional<std::uint64_t> unsignedEntry(const kit::ArchiveValue& root, const char* key) {
    const auto* value = root.find(key);
    auto number = value ? value->integerValue() : std::nullopt;
    if (!number) {
        return std::nullopt;
    }
    return static_cast<std::uint64_t>(*number);
}

std::string runningProgramFolder() {
    std::error_code ec;
    auto program = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : program.parent_path().string();
}

}  // namespace

kit::Ref<VNTPreferences> VNTPreferences::shared() {
    // Never destroyed: a worker may still read a preference while the process exits.
    static const auto* instance = new kit::Ref<VNTPreferences>(kit::make<VNTPreferences>());
    return *instance;
}

kit::LoginItem VNTPreferences::helperLoginItem() {
    std::string identifier = std::string(kVNTMakerPrefix) + "." + kHelperName;
    return kit::LoginItem(identifier, kHelperName,
                          {(std::filesystem::path(runningProgramFolder()) / kHelperProgram).string()});
}

void VNTPreferences::load() {
    auto root = readPreferencesFile().value_or(kit::ArchiveValue::dictionary({}));

    setShowNotifications(truthEntry(root, "showNotifications").value_or(true));
    {
        std::lock_guard lock(mutex_);
        if (!firstLaunchNumber_) {
            firstLaunchNumber_ = root.find("firstLaunch") == nullptr;
        }
    }
    setLaunchAtLogin(truthEntry(root, "launchAtLogin").value_or(false));

    std::optional<Date> lastUpdate;
    if (const auto* value = root.find("lastUpdateDateByExternalService")) {
        lastUpdate = value->asDate();
    }
    std::lock_guard lock(mutex_);
    availability_ = unsignedEntry(root, "availability").value_or(kAvailabilityMenuBar | kAvailabilityDock);
    limitUploadSpeed_ = truthEntry(root, "limitUploadSpeed").value_or(false);
    // A stored speed below the minimum stays as it is; the uploads raise it when they use it.
    requestedUploadSpeed_ = unsignedEntry(root, "requestedUploadSpeed").value_or(100);
    showMessageWillBeSentOnLastFileUpload_ = truthEntry(root, "showMessageWillBeSentOnLastFileUpload").value_or(true);
    lastUpdateDateByExternalService_ = lastUpdate;
}

void VNTPreferences::save() {
    kit::ArchiveValue::Dictionary entries;
    {
        std::lock_guard lock(mutex_);
        entries["firstLaunch"] = kit::ArchiveValue::boolean(false);
        entries["showNotifications"] = kit::ArchiveValue::boolean(showNotifications_);
        entries["launchAtLogin"] = kit::ArchiveValue::boolean(launchAtLogin_);
        entries["availability"] = kit::ArchiveValue::integer(static_cast<std::int64_t>(availability_));
        entries["limitUploadSpeed"] = kit::ArchiveValue::boolean(limitUploadSpeed_);
        entries["requestedUploadSpeed"] = kit::ArchiveValue::integer(static_cast<std::int64_t>(requestedUploadSpeed_));
        entries["showMessageWillBeSentOnLastFileUpload"] =
            kit::ArchiveValue::boolean(showMessageWillBeSentOnLastFileUpload_);
        if (lastUpdateDateByExternalService_) {
            entries["lastUpdateDateByExternalService"] = kit::ArchiveValue::date(*lastUpdateDateByExternalService_);
        }
    }
    auto bytes = kit::KeyedArchiver::archivedData(kit::ArchiveValue::dictionary(std::move(entries)));
    if (!bytes) {
        return;
    }
    kit::URL file = Path::preferencesDirectory();
    // The application folder may not exist yet on a fresh account; the save makes it.
    kit::FileManager::defaultManager()->createDirectoryAtPath(file.URLByDeletingLastPathComponent().path(), true,
                                                              nullptr, VantoraUtils::kPrivateFolderPermissions);
    kit::writeFileContentsAtomically(savedPreferencesPath(file.path()),
                                     std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
}

bool VNTPreferences::showNotifications() const {
    std::lock_guard lock(mutex_);
    return showNotifications_;
}

void VNTPreferences::setShowNotifications(bool show) {
    std::lock_guard lock(mutex_);
    showNotifications_ = show;
}

bool VNTPreferences::firstLaunch() const {
    std::lock_guard lock(mutex_);
    return firstLaunchNumber_.value_or(false);
}

std::optional<bool> VNTPreferences::firstLaunchNumber() const {
    std::lock_guard lock(mutex_);
    return firstLaunchNumber_;
}

bool VNTPreferences::launchAtLogin() const {
    std::lock_guard lock(mutex_);
    return launchAtLogin_;
}

void VNTPreferences::setLaunchAtLogin(bool launchAtLogin) {
    {
        std::lock_guard lock(mutex_);
        if (launchAtLogin_ == launchAtLogin) {
            return;
        }
    }
    willChangeValueForKey("launchAtLogin");
    {
        std::lock_guard lock(mutex_);
        launchAtLogin_ = launchAtLogin;
    }
    didChangeValueForKey("launchAtLogin");

    kit::Ref<kit::Error> serviceError;
    if (!helperLoginItem().setEnabled(launchAtLogin, &serviceError)) {
        // The value stays as asked: it mirrors the request, not the system's state.
        auto error = kit::Error::make(
            VNTErrorDomain, VNTLocalFailureErrorCode,
            {{kit::kLocalizedDescriptionKey,
              std::string(launchAtLogin ? "Could not add Helper App to launch at login item list"
                                        : "Could not remove Helper App from launch at login item list")},
             {kit::kUnderlyingErrorKey, serviceError}});
        VNTLogError("{} {}", "setLaunchAtLogin:", VNTLogErrorText(error));
    }
}

std::uint64_t VNTPreferences::availability() const {
    std::lock_guard lock(mutex_);
    return availability_;
}

void VNTPreferences::setAvailability(std::uint64_t availability) {
    willChangeValueForKey("availability");
    {
        std::lock_guard lock(mutex_);
        availability_ = availability;
    }
    didChangeValueForKey("availability");
}

bool VNTPreferences::limitUploadSpeed() const {
    std::lock_guard lock(mutex_);
    return limitUploadSpeed_;
}

void VNTPreferences::setLimitUploadSpeed(bool limit) {
    std::lock_guard lock(mutex_);
    limitUploadSpeed_ = limit;
}

std::uint64_t VNTPreferences::requestedUploadSpeed() const {
    std::lock_guard lock(mutex_);
    return requestedUploadSpeed_;
}

void VNTPreferences::setRequestedUploadSpeed(std::uint64_t speed) {
    std::lock_guard lock(mutex_);
    requestedUploadSpeed_ = std::max(speed, minimumRequestedUploadSpeed);
}

bool VNTPreferences::showMessageWillBeSentOnLastFileUpload() const {
    std::lock_guard lock(mutex_);
    return showMessageWillBeSentOnLastFileUpload_;
}

void VNTPreferences::setShowMessageWillBeSentOnLastFileUpload(bool show) {
    std::lock_guard lock(mutex_);
    showMessageWillBeSentOnLastFileUpload_ = show;
}

std::optional<VNTPreferences::Date> VNTPreferences::lastUpdateDateByExternalService() const {
    std::lock_guard lock(mutex_);
    return lastUpdateDateByExternalService_;
}

void VNTPreferences::setLastUpdateDateByExternalService(std::optional<Date> date) {
    std::lock_guard lock(mutex_);
    lastUpdateDateByExternalService_ = date;
}
