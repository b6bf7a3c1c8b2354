#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include <fmt/format.h>

#include "foundation/Error.h"
#include "foundation/Object.h"
#include "foundation/URL.h"

// The five kinds of log message, one bit each.
enum VNTLogFlag : unsigned {
    VNTLogFlagError = 1,
    VNTLogFlagWarning = 2,
    VNTLogFlagInfo = 4,
    VNTLogFlagDebug = 8,
    VNTLogFlagVerbose = 16,
};

// Log levels: the kinds of message that pass.
enum VNTLogLevel : unsigned {
    VNTLogLevelOff = 0,
    VNTLogLevelError = 1,
    VNTLogLevelWarning = 3,
    VNTLogLevelInfo = 7,
    VNTLogLevelDebug = 15,
    VNTLogLevelVerbose = 31,
    VNTLogLevelAll = ~0u,
};

// The global log level that every logging call tests (info at start), and the level that
// switching verbose logging off returns to.
extern std::atomic<unsigned> VNTGlobalLogLevel;
extern std::atomic<unsigned> VNTDefaultLogLevel;

// The display name of a level: "VNTLogLevelInfo" and so on for the seven named levels,
// "VNTLogLevel: <value>" for any other value.
std::string logLevelName(unsigned level);

// The text of an error in log lines: its domain, code and description, then those of the
// errors underneath it.
std::string VNTLogErrorText(const kit::Ref<kit::Error>& error);

namespace spdlog {
class async_logger;
}
class VNTLogFileSink;

// The program's logging: the system log and a rolling file log in the shared logs folder.
// Every message is scrubbed of secrets (API keys, "api_key" values, URL passwords) before it
// reaches a sink, so neither the files nor the support zip hold one.
// Messages of a kind whose bit is not in the global level are dropped; errors are in the
// sinks before the logging call returns, other kinds are written soon after by the log's
// own thread. Until setup nothing is written.
class VNTLog : public kit::Object {
public:
    static kit::Ref<VNTLog> shared();

    // Consumes the verbose marker (this launch then logs everything), installs the sinks and
    // logs the level in force.
    void setup();
    // Installs the system-log sink and the file sink, and stores the file sink's file.
    void setupLogger();
    // The folder of the file sink ("application" in the shared logs folder).
    std::optional<kit::URL> directory() const;
    std::optional<kit::URL> fileURL() const;

    bool verboseEnabled() const;
    // On: the next launch logs verbosely (by writing the marker). Off: at once.
    void setVerboseEnabled(bool enabled);

    // A new "Logs.zip" of the whole logs folder in a fresh temporary folder. With no folder
    // to put it in: none and the error; when the archive cannot be written: none alone.
    std::optional<kit::URL> zip(kit::Ref<kit::Error>* error = nullptr);

    // Waits until every message logged so far is in the sinks.
    void flush();

    // Writes one message; use the VNTLog... macros, which test the level first.
    void write(VNTLogFlag flag, const char* file, const char* function, int line, std::string_view message);

    struct Facility;

private:
    std::shared_ptr<Facility> facility() const;

    mutable std::mutex mutex_;
    std::shared_ptr<Facility> facility_;
    std::optional<kit::URL> fileURL_;
};

inline bool VNTLogEnabled(VNTLogFlag flag) {
    return (VNTGlobalLogLevel.load(std::memory_order_relaxed) & flag) != 0;
}

// Logging calls: a fmt format string and its arguments; each line carries the source
// file, function and line of the call. Arguments are not evaluated when the kind is off.
#define VNT_LOG_MESSAGE(flag, ...)                                                                         \
    do {                                                                                                   \
        if (VNTLogEnabled(flag)) {                                                                         \
            VNTLog::shared()->write(flag, __FILE__, __func__, __LINE__, fmt::format(__VA_ARGS__));         \
        }                                                                                                  \
    } while (0)

#define VNTLogError(...) VNT_LOG_MESSAGE(VNTLogFlagError, __VA_ARGS__)
#define VNTLogWarn(...) VNT_LOG_MESSAGE(VNTLogFlagWarning, __VA_ARGS__)
#define VNTLogInfo(...) VNT_LOG_MESSAGE(VNTLogFlagInfo, __VA_ARGS__)
#define VNTLogDebug(...) VNT_LOG_MESSAGE(VNTLogFlagDebug, __VA_ARGS__)
#define VNTLogVerbose(...) VNT_LOG_MESSAGE(VNTLogFlagVerbose, __VA_ARGS__)
