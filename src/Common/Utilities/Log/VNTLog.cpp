/*
 * Feeds log messages to the system log and a rolling file through a queue with one writer thread.
 * setup builds a Facility and swaps it in under mutex_; write copies that pointer, scrubs the
 * message and posts it, and so does nothing before setup. Each post takes a ticket, and the last
 * sink counts finished messages, so waiting for a ticket means waiting until that message has gone
 * through the other sinks. Errors wait this way in write, and flush waits for the latest ticket.
 */
#include "Common/Utilities/Log/VNTLog.h"

#include <syslog.h>

#include <condition_variable>
#include <cstdint>

#include <spdlog/async.h>
#include <spdlog/async_logger.h>
#include <spdlog/sinks/base_sink.h>
#include <spdlog/sinks/syslog_sink.h>

#include "Common/Utilities/Log/VNTLogFileSink.h"
#include "Common/Utilities/NSURL+Path.h"
#include "Utilities/NSFileManager+VantoraUtils.h"
#include "Utilities/NSBundle+VantoraUtils.h"
#include "foundation/FileContents.h"
#include "foundation/FileManager.h"
#include "network/Redaction.h"
#include "services/ZipArchive.h"

// Atomic because logging calls on other threads read it while setup or setVerboseEnabled stores a
// new value.
std::atomic<unsigned> VNTGlobalLogLevel{VNTLogLevelInfo};
std::atomic<unsigned> VNTDefaultLogLevel{VNTLogLevelInfo};

namespace {

constexpr const char* kLevelNamePrefix = "VNTLogLevel";
constexpr long kFileNoSuchFileError = 4;
// Once this many messages are waiting, the next logging call blocks until the writer thread makes
// room, as the logger uses the block overflow policy.
constexpr std::size_t kQueueSize = 8192;
// File lines carry the time, the process and thread, the kind, and the call's source.
constexpr const char* kFilePattern = "%Y-%m-%d %H:%M:%S.%e %P:%t [%l] %s:%# %!: %v";
constexpr const char* kSyslogPattern = "[%l] %s:%# %!: %v";

spdlog::level::level_enum spdlogLevel(VNTLogFlag flag) {
    switch (flag) {
    case VNTLogFlagError:
        return spdlog::level::err;
    case VNTLogFlagWarning:
        return spdlog::level::warn;
    case VNTLogFlagInfo:
        return spdlog::level::info;
    case VNTLogFlagDebug:
        return spdlog::level::debug;
    case VNTLogFlagVerbose:
        return spdlog::level::trace;
    }
    // Reached only by a value that is not exactly one flag: 3, error and warning together, is
    // logged as info.
    return spdlog::level::info;
}

// The last sink of the logger: it counts the messages that went through every sink before
// it, so that a caller can wait for its own message to be written.
class WrittenCounterSink : public spdlog::sinks::base_sink<std::mutex> {
public:
    // Returns at once when the count is already reached. The predicate is tested under
    // countMutex_, so an increment between the test and the sleep cannot be missed.
    void waitFor(std::uint64_t count) {
        std::unique_lock lock(countMutex_);
        written_.wait(lock, [&] { return count_ >= count; });
    }

protected:
    void sink_it_(const spdlog::details::log_msg&) override {
        std::lock_guard lock(countMutex_);
        ++count_;
        // Threads may be waiting for different counts, so all of them are woken and each tests its
        // own.
        written_.notify_all();
    }
    void flush_() override {}

private:
    std::mutex countMutex_;
    std::condition_variable written_;
    std::uint64_t count_ = 0;
};

// The system-log sink lives for the process: openlog keeps a pointer to its identity.
std::shared_ptr<spdlog::sinks::syslog_sink_mt> systemLogSink() {
    static const auto* sink = new std::shared_ptr<spdlog::sinks::syslog_sink_mt>([] {
        // The last argument turns formatting on; without it the sink would send the bare message
        // and ignore the pattern. LOG_PID adds the process id, which is why the pattern leaves it
        // out.
        auto made = std::make_shared<spdlog::sinks::syslog_sink_mt>("Vantora", LOG_PID, LOG_USER, true);
        made->set_pattern(kSyslogPattern);
        return made;
    }());
    return *sink;
}

// The file sink uses this as its name prefix and recognises only files that carry it, so files
// under another identifier are neither continued nor pruned.
std::string logIdentifier() {
    return VantoraUtils::targetBundle()->bundleIdentifier().value_or("Vantora");
}

}  // namespace

// One installation of the sinks: a queue with one writer thread, so messages stay in order.
struct VNTLog::Facility {
    // The async logger holds only a weak reference to its pool, so the Facility has to keep the
    // pool alive.
    std::shared_ptr<spdlog::async_logger> logger;
    std::shared_ptr<WrittenCounterSink> counter;
    std::shared_ptr<VNTLogFileSink> fileSink;
    std::mutex postMutex;
    std::uint64_t posted = 0;
    // Declared last, so it goes first: its destructor joins the writer thread, which may
    // still be leaving a sink that a waiter has already seen count its message.
    std::shared_ptr<spdlog::details::thread_pool> pool;

    // Queues the message and answers its place in the order of all messages.
    std::uint64_t post(VNTLogFlag flag, const char* file, const char* function, int line, std::string_view message) {
        // Queueing and numbering happen under one lock, so that tickets follow the queue order.
        // Otherwise two threads could swap numbers, and an error could stop waiting before its own
        // line was written.
        std::lock_guard lock(postMutex);
        // The message goes in as an argument, not as the format, so braces inside it are printed
        // as they are.
        logger->log(spdlog::source_loc{file, line, function}, spdlogLevel(flag), "{}", message);
        return ++posted;
    }
    void waitForAll() {
        std::uint64_t last = 0;
        {
            std::lock_guard lock(postMutex);
            // Messages posted after this point do not lengthen the wait, so steady logging from
            // other threads cannot hold the caller here.
            last = posted;
        }
        counter->waitFor(last);
    }
};

// Compares the whole value, not its bits: 7 gives "VNTLogLevelInfo", while 5, the error and info
// bits, gives "VNTLogLevel: 5".
std::string logLevelName(unsigned level) {
    switch (level) {
    case VNTLogLevelOff:
        return std::string(kLevelNamePrefix) + "Off";
    case VNTLogLevelError:
        return std::string(kLevelNamePrefix) + "Error";
    case VNTLogLevelWarning:
        return std::string(kLevelNamePrefix) + "Warning";
    case VNTLogLevelInfo:
        return std::string(kLevelNamePrefix) + "Info";
    case VNTLogLevelDebug:
        return std::string(kLevelNamePrefix) + "Debug";
    case VNTLogLevelVerbose:
        return std::string(kLevelNamePrefix) + "Verbose";
    case VNTLogLevelAll:
        return std::string(kLevelNamePrefix) + "All";
    default:
        return std::string(kLevelNamePrefix) + ": " + std::to_string(level);
    }
}

std::string VNTLogErrorText(const kit::Ref<kit::Error>& error) {
    if (!error) {
        return "(no error)";
    }
    std::string text = fmt::format("Error Domain={} Code={} \"{}\"", error->domain(), error->code(),
                                   error->localizedDescription());
    if (auto underlying = error->underlyingError()) {
        // Recurses down the chain, so the brackets nest: an error A over B over C reads "A
        // (underlying: B (underlying: C))". It ends at the error with nothing underneath.
        text += " (underlying: " + VNTLogErrorText(underlying) + ")";
    }
    return text;
}

kit::Ref<VNTLog> VNTLog::shared() {
    // Never destroyed: a worker may still log while the process exits.
    static const auto* instance = new kit::Ref<VNTLog>(kit::make<VNTLog>());
    return *instance;
}

// Hands out a shared copy, so a caller can go on posting to and waiting on a facility that
// setupLogger is replacing meanwhile.
std::shared_ptr<VNTLog::Facility> VNTLog::facility() const {
    std::lock_guard lock(mutex_);
    return facility_;
}

void VNTLog::setup() {
    // The sinks come first so that a failure to remove the marker reaches them too.
    setupLogger();

    auto marker = Path::verboseLogsMarker();
    auto files = kit::FileManager::defaultManager();
    if (marker && files->fileExistsAtPath(marker->path())) {
        VNTGlobalLogLevel = VNTLogLevelVerbose;
        kit::Ref<kit::Error> error;
        // Removing the marker limits verbose logging to this launch; if it stays, the next launch
        // is verbose as well.
        if (!files->removeItemAtPath(marker->path(), &error)) {
            VNTLogError("{}", VNTLogErrorText(error));
        }
    }
    VNTLogInfo("--------------- Logging set up to: {} ---------------", logLevelName(VNTGlobalLogLevel));
}

void VNTLog::setupLogger() {
    auto made = std::make_shared<Facility>();
    // A single thread is required: with two, messages could finish out of order and the counter
    // would no longer match the tickets.
    made->pool = std::make_shared<spdlog::details::thread_pool>(kQueueSize, 1);
    made->counter = std::make_shared<WrittenCounterSink>();
    std::vector<spdlog::sink_ptr> sinks{systemLogSink()};
    std::optional<kit::URL> currentFile;
    // Without a shared folder the log still works, with the system log and the counter alone.
    if (auto folder = directory()) {
        made->fileSink = std::make_shared<VNTLogFileSink>(folder->path(), logIdentifier());
        made->fileSink->set_pattern(kFilePattern);
        sinks.push_back(made->fileSink);
        // Opens or makes the file now, before the first message. An empty path leaves fileURL
        // without a value, but the sink stays installed and tries to open a file again at each
        // message.
        auto path = made->fileSink->currentFile();
        if (!path.empty()) {
            currentFile = kit::URL::fileURLWithPath(path.string());
        }
    }
    sinks.push_back(made->counter);
    // Blocking on a full queue matters for more than completeness: a dropped message would keep
    // its ticket but never be counted, and a waiter could hang.
    made->logger = std::make_shared<spdlog::async_logger>("Vantora", sinks.begin(), sinks.end(), made->pool,
                                                          spdlog::async_overflow_policy::block);
    made->logger->set_level(spdlog::level::trace);  // the global log level filters before

    std::shared_ptr<Facility> previous;
    {
        // Only the swap is under the lock. The wait for the old queue comes after it, so other
        // threads can already log to the new facility.
        std::lock_guard lock(mutex_);
        previous = std::move(facility_);
        facility_ = made;
        fileURL_ = currentFile;
    }
    if (previous) {
        previous->waitForAll();  // what was queued before reaches the files it was meant for
    }
}

std::optional<kit::URL> VNTLog::directory() const { return Path::applicationLogsSharedDirectory(); }

std::optional<kit::URL> VNTLog::fileURL() const {
    std::lock_guard lock(mutex_);
    return fileURL_;
}

// True from 31 upwards: the debug level, 15, gives false, while verbose and all give true.
bool VNTLog::verboseEnabled() const { return VNTGlobalLogLevel.load() > 30; }

void VNTLog::setVerboseEnabled(bool enabled) {
    auto marker = Path::verboseLogsMarker();
    auto files = kit::FileManager::defaultManager();
    if (enabled) {
        // With the marker already there the next launch is verbose anyway, so nothing is written
        // or logged.
        if (marker && files->fileExistsAtPath(marker->path())) {
            return;
        }
        kit::Ref<kit::Error> error;
        bool written = false;
        if (marker) {
            // The marker lies directly in this folder, and both paths need the shared folder, so
            // the dereference relies on the marker test above. No creation error is collected.
            files->createDirectoryAtPath(Path::logsSharedDirectory()->path(), true, nullptr,
                                         VantoraUtils::kPrivateFolderPermissions);
            written = kit::writeFileContentsAtomically(marker->path(), "", &error);
        } else {
            error = kit::Error::make(kit::kCocoaErrorDomain, kFileNoSuchFileError,
                                     {{kit::kLocalizedDescriptionKey, std::string("The logs folder is not available.")}});
        }
        if (!written) {
            VNTLogError("{}", VNTLogErrorText(error));
        }
        VNTLogInfo("--------------- Logging level after relaunch will be changed to: {} ---------------",
                   logLevelName(VNTLogLevelVerbose));
        return;
    }
    // Switching off takes effect in this run, whereas switching on leaves the current level alone.
    // Removing the marker below also cancels a verbose launch requested earlier.
    VNTGlobalLogLevel = VNTDefaultLogLevel.load();
    if (marker && files->fileExistsAtPath(marker->path())) {
        kit::Ref<kit::Error> error;
        if (!files->removeItemAtPath(marker->path(), &error)) {
            VNTLogError("{}", VNTLogErrorText(error));
        }
    }
    VNTLogInfo("--------------- Logging level have changed to: {} ---------------", logLevelName(VNTGlobalLogLevel));
}

std::optional<kit::URL> VNTLog::zip(kit::Ref<kit::Error>* error) {
    auto files = kit::FileManager::defaultManager();
    kit::Ref<kit::Error> folderError;
    kit::URL folder = VantoraUtils::createTempDirectory(*files, &folderError);
    if (folderError) {
        if (error) {
            *error = folderError;
        }
        return std::nullopt;
    }
    auto logs = Path::logsSharedDirectory();
    kit::URL archive = folder.URLByAppendingPathComponent("Logs.zip");
    // A failure here leaves the caller's error untouched, so an empty result does not imply that
    // an error was set.
    if (!logs || !kit::ZipArchive::createWithContentsOfFolder(logs->path(), archive.path())) {
        return std::nullopt;
    }
    return archive;
}

void VNTLog::flush() {
    if (auto current = facility()) {
        current->waitForAll();
    }
}

void VNTLog::write(VNTLogFlag flag, const char* file, const char* function, int line, std::string_view message) {
    auto current = facility();
    if (!current) {
        return;
    }
    // Whatever a message quotes (a server's error text, a request), no secret reaches a sink.
    std::uint64_t ticket = current->post(flag, file, function, line, kit::Redaction::url(message));
    // The wait needs the writer thread to be free, so an error must not be logged from inside a
    // sink: that thread would wait for itself.
    if (flag == VNTLogFlagError) {
        current->counter->waitFor(ticket);
    }
}
