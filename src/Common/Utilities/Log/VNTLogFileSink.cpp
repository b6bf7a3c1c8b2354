#include "Common/Utilities/Log/VNTLogFileSink.h"

#include <algorithm>
#include <ctime>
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

std::optional<std::chrono::system_clock::time_point> VNTLogFileSink::creationTime(const fs::path& file) const {
    std::string name = file.filename().string();
    std::string head = prefix_ + " ";
    if (name.rfind(head, 0) != 0 || file.extension() != kExtension) {
        return std::nullopt;
    }
    std::tm utc{};
    int millis = 0;
    if (std::sscanf(name.c_str() + head.size(), "%4d-%2d-%2d--%2d-%2d-%2d-%3d", &utc.tm_year, &utc.tm_mon,
                    &utc.tm_mday, &utc.tm_hour, &utc.tm_min, &utc.tm_sec, &millis) != 7) {
        return std::nullopt;
    }
    utc.tm_year -= 1900;
    utc.tm_mon -= 1;
    return std::chrono::system_clock::from_time_t(timegm(&utc)) + std::chrono::milliseconds(millis);
}

fs::path VNTLogFileSink::newFileNameLocked() const {
    std::string base = prefix_ + " " + timestamp(clock_());
    fs::path candidate = folder_ / (base + kExtension);
    std::error_code ec;
    // Two files in the same millisecond keep apart by a counter, which still sorts after.
    for (int counter = 1; fs::exists(candidate, ec); ++counter) {
        candidate = folder_ / (base + "-" + std::to_string(counter) + kExtension);
    }
    return candidate;
}

bool VNTLogFileSink::openLocked() {
    if (file_) {
        return true;
    }
    std::error_code ec;
    fs::create_directories(folder_, ec);
    auto now = clock_();

    // Continue the newest file when it is neither too old nor too large.
    std::optional<fs::path> newest;
    for (fs::directory_iterator it(folder_, ec), end; !ec && it != end; it.increment(ec)) {
        if (creationTime(it->path()) && (!newest || it->path().filename() > newest->filename())) {
            newest = it->path();
        }
    }
    if (newest) {
        auto created = *creationTime(*newest);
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
        created_ = creationTime(path_).value_or(now);
    }
    file_ = std::fopen(path_.c_str(), "ab");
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
    std::vector<fs::path> files;
    for (fs::directory_iterator it(folder_, ec), end; !ec && it != end; it.increment(ec)) {
        if (creationTime(it->path())) {
            files.push_back(it->path());
        }
    }
    std::sort(files.begin(), files.end(),
              [](const fs::path& a, const fs::path& b) { return a.filename() > b.filename(); });
    std::uint64_t total = 0;
    std::size_t kept = 0;
    for (const auto& file : files) {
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
