#include "Common/Utilities/Log/VNTLogFileSink.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <ctime>
#include <string_view>
#include <optional>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr const char* kExtension = ".log";

std::string timestamp(std::chrono::system_clock::time_point time) {
    auto sinceEpoch = time.time_since_epoch();
    std::time_t seconds = std::chrono::duration_cast<std::chrono::seconds>(sinceEpoch).count();
    auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(sinceEpoch).count() % 1000;
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[64];
    std::snprintf(text, sizeof(text), "%04d-%02d-%02d--%02d-%02d-%02d-%03d", utc.tm_year + 1900, utc.tm_mon + 1,
                  utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, static_cast<int>(millis));
    return text;
}

// Log lines name the server, the user and the user's files: the folders and files are the
// user's alone, whatever the umask.
constexpr mode_t kFolderPermissions = 0700;
constexpr mode_t kFilePermissions = 0600;

// Makes the folder and its missing parents with the user's permissions alone.
void createPrivateFolders(const fs::path& folder) {
    std::error_code ec;
    if (folder.empty() || fs::is_directory(folder, ec)) {
        return;
    }
    if (folder.has_parent_path() && folder.parent_path() != folder) {
        createPrivateFolders(folder.parent_path());
    }
    ::mkdir(folder.c_str(), kFolderPermissions);
}

// Opens the log file for appending, made when missing; a link at its place is not followed.
// A file an older version made open to others is closed to them.
std::FILE* openForAppending(const fs::path& path) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW, kFilePermissions);
    if (fd < 0) {
        return nullptr;
    }
    ::fchmod(fd, kFilePermissions);
    std::FILE* file = ::fdopen(fd, "ab");
    if (!file) {
        ::close(fd);
    }
    return file;
}

}  // namespace

VNTLogFileSink::VNTLogFileSink(fs::path folder, std::string namePrefix)
    : VNTLogFileSink(std::move(folder), std::move(namePrefix), Limits(), &std::chrono::system_clock::now) {}

VNTLogFileSink::VNTLogFileSink(fs::path folder, std::string namePrefix, Limits limits, WallClock clock)
    : folder_(std::move(folder)), prefix_(std::move(namePrefix)), limits_(limits), clock_(std::move(clock)) {}

VNTLogFileSink::~VNTLogFileSink() { closeLocked(); }

fs::path VNTLogFileSink::currentFile() {
    std::lock_guard lock(mutex_);
    return openLocked() ? path_ : fs::path();
}

std::optional<VNTLogFileSink::NameStamp> VNTLogFileSink::stampOfFileName(const std::string& name,
                                                                         const std::string& prefix) {
    const std::string head = prefix + " ";
    if (!name.starts_with(head) || !name.ends_with(kExtension)) {
        return std::nullopt;
    }
    std::tm utc{};
    int millis = 0;
    int read = 0;
    if (std::sscanf(name.c_str() + head.size(), "%4d-%2d-%2d--%2d-%2d-%2d-%3d%n", &utc.tm_year, &utc.tm_mon,
                    &utc.tm_mday, &utc.tm_hour, &utc.tm_min, &utc.tm_sec, &millis, &read) != 7) {
        return std::nullopt;
    }
    utc.tm_year -= 1900;
    utc.tm_mon -= 1;
    const std::time_t seconds = timegm(&utc);
    // Only times the clock can count: a name may say year 0 or 9999.
    constexpr auto latest =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::duration::max()).count() - 1;
    if (seconds < -latest || seconds > latest) {
        return std::nullopt;
    }
    NameStamp stamp{std::chrono::system_clock::from_time_t(seconds) + std::chrono::milliseconds(millis), 0};
    // A second file of the same millisecond carries "-<counter>" before the extension.
    const std::size_t stampEnd = head.size() + static_cast<std::size_t>(read);
    const std::size_t extensionStart = name.size() - std::string_view(kExtension).size();
    const std::string_view rest =
        stampEnd < extensionStart ? std::string_view(name).substr(stampEnd, extensionStart - stampEnd) : "";
    if (rest.size() > 1 && rest.front() == '-') {
        const auto digits = rest.substr(1);
        std::from_chars(digits.data(), digits.data() + digits.size(), stamp.counter);
    }
    return stamp;
}

std::optional<VNTLogFileSink::NameStamp> VNTLogFileSink::stampOf(const fs::path& file) const {
    if (file.extension() != kExtension) {
        return std::nullopt;
    }
    return stampOfFileName(file.filename().string(), prefix_);
}

fs::path VNTLogFileSink::newFileNameLocked() const {
    const std::string base = prefix_ + " " + timestamp(clock_());
    // A later file of the same millisecond takes the counter after every file of that
    // millisecond still there, so that the counters keep the order the files were made in.
    const auto created = stampOfFileName(base + kExtension, prefix_);
    std::optional<unsigned long> last;
    std::error_code ec;
    for (fs::directory_iterator it(folder_, ec), end; !ec && it != end; it.increment(ec)) {
        auto stamp = stampOf(it->path());
        if (stamp && created && stamp->created == created->created) {
            last = std::max(last.value_or(0), stamp->counter);
        }
    }
    unsigned long counter = last ? *last + 1 : 0;
    auto candidate = [&] {
        return folder_ / (counter == 0 ? base + kExtension : base + "-" + std::to_string(counter) + kExtension);
    };
    while (fs::exists(candidate(), ec)) {
        ++counter;
    }
    return candidate();
}

bool VNTLogFileSink::openLocked() {
    if (file_) {
        return true;
    }
    std::error_code ec;
    createPrivateFolders(folder_);
    auto now = clock_();

    // Continue the newest file when it is neither too old nor too large.
    std::optional<fs::path> newest;
    std::optional<NameStamp> newestStamp;
    for (fs::directory_iterator it(folder_, ec), end; !ec && it != end; it.increment(ec)) {
        auto stamp = stampOf(it->path());
        if (stamp && (!newestStamp || *stamp > *newestStamp)) {
            newest = it->path();
            newestStamp = stamp;
        }
    }
    if (newest) {
        auto created = newestStamp->created;
        auto size = fs::file_size(*newest, ec);
        if (!ec && now - created < limits_.rollingFrequency && now >= created && size < limits_.maximumFileSize) {
            path_ = *newest;
            size_ = size;
            created_ = created;
        } else {
            newest.reset();
        }
    }
    if (!newest) {
        path_ = newFileNameLocked();
        size_ = 0;
        auto stamp = stampOf(path_);
        created_ = stamp ? stamp->created : now;
    }
    file_ = openForAppending(path_);
    if (!file_) {
        return false;
    }
    // Unbuffered: a line is in the file once the sink returns, as a crash must not lose it.
    std::setvbuf(file_, nullptr, _IONBF, 0);
    if (!newest) {
        pruneLocked();
    }
    return true;
}

void VNTLogFileSink::closeLocked() {
    if (file_) {
        std::fclose(file_);
        file_ = nullptr;
    }
}

void VNTLogFileSink::pruneLocked() {
    std::error_code ec;
    std::vector<std::pair<NameStamp, fs::path>> files;
    for (fs::directory_iterator it(folder_, ec), end; !ec && it != end; it.increment(ec)) {
        if (auto stamp = stampOf(it->path())) {
            files.emplace_back(*stamp, it->path());
        }
    }
    // Newest first: by creation time, then by the counter of files of the same millisecond.
    std::sort(files.begin(), files.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::uint64_t total = 0;
    std::size_t kept = 0;
    for (const auto& [stamp, file] : files) {
        if (file == path_) {
            ++kept;
            continue;
        }
        std::uint64_t size = fs::file_size(file, ec);
        if (ec) {
            size = 0;
        }
        if (kept + 1 > limits_.maximumNumberOfLogFiles || total + size > limits_.logFilesDiskQuota) {
            fs::remove(file, ec);
            continue;
        }
        ++kept;
        total += size;
    }
}

void VNTLogFileSink::sink_it_(const spdlog::details::log_msg& message) {
    if (file_ && clock_() - created_ >= limits_.rollingFrequency) {
        closeLocked();
        path_.clear();
    }
    if (!file_ && !openLocked()) {
        return;  // the folder cannot be written; the system log still has the message
    }
    spdlog::memory_buf_t formatted;
    formatter_->format(message, formatted);
    std::size_t written = std::fwrite(formatted.data(), 1, formatted.size(), file_);
    size_ += written;
    if (size_ >= limits_.maximumFileSize) {
        // The next message starts a new file, and the newest file is never continued.
        closeLocked();
        path_.clear();
    }
}

void VNTLogFileSink::flush_() {
    if (file_) {
        std::fflush(file_);
    }
}
