#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

#include <spdlog/sinks/base_sink.h>

// The rolling file sink of the log: it writes to the newest log file of its folder and
// starts a new file when the current one has reached its size limit or its age limit; after
// each new file it deletes the oldest files beyond the file count and the disk quota. Files
// are named "<prefix> <UTC creation time>.log", so their names sort by age. A file that is
// young and small enough is continued by the next launch.
class VNTLogFileSink : public spdlog::sinks::base_sink<std::mutex> {
public:
    struct Limits {
        std::chrono::seconds rollingFrequency{86400};
        std::size_t maximumNumberOfLogFiles = 7;
        std::uint64_t maximumFileSize = 1024 * 1024;
        std::uint64_t logFilesDiskQuota = 20 * 1024 * 1024;
    };
    using WallClock = std::function<std::chrono::system_clock::time_point()>;
    // What a log file's name tells of its age: the creation time, and for a later file of
    // the same millisecond its counter (1, 2, ...); they order the files by age.
    struct NameStamp {
        std::chrono::system_clock::time_point created;
        unsigned long counter = 0;
        friend auto operator<=>(const NameStamp&, const NameStamp&) = default;
    };

    // The default limits and the system clock.
    VNTLogFileSink(std::filesystem::path folder, std::string namePrefix);
    VNTLogFileSink(std::filesystem::path folder, std::string namePrefix, Limits limits, WallClock clock);
    ~VNTLogFileSink() override;

    // The file that the next message goes to, opened (or made) now; empty when the folder
    // cannot be written.
    std::filesystem::path currentFile();
    const Limits& limits() const { return limits_; }
    const std::filesystem::path& folder() const { return folder_; }
    // The stamp of a log file's name with the prefix; none for files of other names and for
    // times the clock cannot count.
    static std::optional<NameStamp> stampOfFileName(const std::string& name, const std::string& prefix);

protected:
    void sink_it_(const spdlog::details::log_msg& message) override;
    void flush_() override;

private:
    bool openLocked();
    void closeLocked();
    std::filesystem::path newFileNameLocked() const;
    void pruneLocked();
    std::optional<NameStamp> stampOf(const std::filesystem::path& file) const;

    std::filesystem::path folder_;
    std::string prefix_;
    Limits limits_;
    WallClock clock_;
    std::FILE* file_ = nullptr;
    std::filesystem::path path_;
    std::uint64_t size_ = 0;
    std::chrono::system_clock::time_point created_;
};
