// Upload throughput and memory of the client against curl, on loopback, and the throttle's pace.
//
//   upload_benchmark             a series of single-part uploads (8 x 64 MiB) through the client
//                                against `curl --data-binary` of the same bytes, and one chunked
//                                upload of 1 GiB against curl sending the same parts with the
//                                same part parameters, to the same server; the client's
//                                throughput as a ratio of curl's; the client's peak resident
//                                memory and the most bytes its temporary folder held meanwhile.
//   upload_benchmark --throttle  an 8 MiB upload with the speed limited to 1024 KiB/s, and the
//                                throttled body read alone: how long each takes, and whether any
//                                read before the end answered 0 or less.
//
// The server runs in a child process forked before any thread exists, so the memory measured
// is the client's alone. Everything lives in a temporary folder removed at the end.

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "Common/API/JSON/Serializer/VNTClientInfoJsonSerializer.h"
#include "Common/API/Upload/VNTFileUpload.h"
#include "Common/API/Upload/VNTFileUploadChunked.h"
#include "Common/API/Upload/VNTInputStream.h"
#include "Common/API/Upload/VNTUploadSerializers.h"
#include "Common/API/VNTAccount.h"
#include "Common/API/VNTApi.h"
#include "Common/API/VNTClientInfo.h"
#include "Common/Target/Preferences/VNTPreferences.h"
#include "foundation/FileManager.h"
#include "foundation/FileInputStream.h"
#include "foundation/Thread.h"
#include "services/Keychain.h"
#include "services/MemoryKeychain.h"
#include "testserver/TestServer.h"
#include "Utilities/NSFileManager+VantoraUtils.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr const char* kEmail = "bench@example.com";
constexpr std::uint64_t kMiB = 1024 * 1024;

double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// The server's base URL and a key for the user, from the child that serves.
struct ServerChild {
    pid_t pid = -1;
    int control = -1;  // closing it tells the child to stop
    std::string baseURL;
    std::string key;
};

// Forks the server before the client makes any thread. The child keeps what it receives in a
// folder of its own, apart from the client's temporary folder, answers "<base URL> <key>" and
// serves until the control pipe closes.
ServerChild forkServer(const fs::path& serverFolder) {
    int answer[2];
    int control[2];
    if (::pipe(answer) != 0 || ::pipe(control) != 0) {
        std::perror("pipe");
        std::exit(1);
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(answer[0]);
        ::close(control[1]);
        ::setenv("TMPDIR", serverFolder.c_str(), 1);
        testserver::TestServer server;
        server.addUser(kEmail, "bench password");
        if (server.start()) {
            ::_exit(1);
        }
        const auto line = server.baseURL() + " " + server.issueApiKey(kEmail) + "\n";
        if (::write(answer[1], line.data(), line.size()) < 0) {
            ::_exit(1);
        }
        ::close(answer[1]);
        char byte;
        while (::read(control[0], &byte, 1) > 0) {
        }
        server.stop();
        ::_exit(0);
    }
    ::close(answer[1]);
    ::close(control[0]);
    std::string line;
    char byte;
    while (::read(answer[0], &byte, 1) == 1 && byte != '\n') line += byte;
    ::close(answer[0]);
    ServerChild child;
    child.pid = pid;
    child.control = control[1];
    const auto space = line.find(' ');
    if (space == std::string::npos) {
        std::fprintf(stderr, "the server did not start\n");
        std::exit(1);
    }
    child.baseURL = line.substr(0, space);
    child.key = line.substr(space + 1);
    return child;
}

// A private HOME, XDG folders and TMPDIR.
fs::path makePrivateHome() {
    std::string pattern = (fs::temp_directory_path() / "vnt-upload-bench-XXXXXX").string();
    const fs::path root = ::mkdtemp(pattern.data());
    for (const auto& [variable, folder] : std::vector<std::pair<const char*, const char*>>{
             {"HOME", "home"}, {"XDG_DATA_HOME", "data"}, {"XDG_CONFIG_HOME", "config"},
             {"XDG_CACHE_HOME", "cache"}, {"TMPDIR", "tmp"}}) {
        fs::create_directories(root / folder);
        ::setenv(variable, (root / folder).c_str(), 1);
    }
    return root;
}

// A file of pseudo-random bytes, written in 1 MiB blocks.
void writeFile(const fs::path& path, std::uint64_t size, std::uint64_t seed) {
    std::ofstream out(path, std::ios::binary);
    std::vector<std::uint64_t> block(kMiB / 8);
    std::uint64_t state = seed * 0x9E3779B97F4A7C15ull + 1;
    for (std::uint64_t written = 0; written < size; written += kMiB) {
        for (auto& word : block) {
            state ^= state << 13;
            state ^= state >> 7;
            state ^= state << 17;
            word = state;
        }
        out.write(reinterpret_cast<const char*>(block.data()),
                  static_cast<std::streamsize>(std::min<std::uint64_t>(kMiB, size - written)));
    }
}

// What the application installs at launch for the requests used here.
void installApi(const ServerChild& server) {
    kit::Keychain::setDefaultKeychain(std::make_shared<kit::MemoryKeychain>());
    auto account = VNTAccount::shared();
    account->load();
    account->setApiUrlString(server.baseURL, false);
    account->setUsername(kEmail);
    account->setToken(server.key);

    VNTApi::shared()->setFormat(kit::make<VNTApiFormat>(kVNTApiFormatTypeJSON, kVNTApiFormatContentTypeJSON));
    auto clientInfo = kit::make<VNTClientInfoJsonSerializer>();
    VNTClientInfo::serializers().setEntry(kVNTApiFormatTypeJSON,
                                          {{kApiRequestSerializer, clientInfo}, {kApiResponsSerializer, clientInfo}});
    VNTInstallUploadSerializers();
    VNTApi::shared()->install();
    auto info = VNTClientInfo::clientInfo();
    info->enqueue();
    info->waitUntilCompleted();
    if (info->error()) {
        std::fprintf(stderr, "client info: %s\n", info->error()->localizedDescription().c_str());
        std::exit(1);
    }
}

// Uploads the file through the client as the features do; answers the seconds it took.
double clientUpload(const fs::path& path) {
    const auto url = kit::URL::fileURLWithPath(path.string());
    auto upload = VNTFileUploadChunked::newWithFileURLFunc([url] { return url; }, "message");
    const auto start = Clock::now();
    upload->enqueue();
    upload->waitUntilCompleted();
    const auto took = seconds(Clock::now() - start);
    if (upload->error() || upload->result().empty()) {
        std::fprintf(stderr, "upload of %s failed: %s\n", path.filename().c_str(),
                     upload->error() ? upload->error()->localizedDescription().c_str() : "no attachment");
        std::exit(1);
    }
    return took;
}

// The same bytes to the same place with curl; the key is passed in a private config file.
// curl streams the file from disk with -T (as a POST), as the client streams its parts:
// --data-binary would first read the whole file into memory, which made curl's parts take
// about twice as long and so measured curl's file loading rather than the transfer.
// With `query`, the file is one part of a file sent in parts.
double curlUpload(const fs::path& path, const ServerChild& server, const fs::path& config,
                  const std::string& filename = {}, const std::string& query = {}) {
    const auto body = "-X POST -T '" + path.string() + "'";
    const auto command = "curl -sS -f -o /dev/null -K '" + config.string() +
                         "' -H 'Expect:' -H 'Content-Type: application/octet-stream' " + body + " '" + server.baseURL +
                         "/message/attachments/upload?filename=" + (filename.empty() ? path.filename().string() : filename) +
                         query + "'";
    const auto start = Clock::now();
    const int status = std::system(command.c_str());
    const auto took = seconds(Clock::now() - start);
    if (status != 0) {
        std::fprintf(stderr, "curl failed (%d)\n", status);
        std::exit(1);
    }
    return took;
}

std::uint64_t residentBytes() {
    std::ifstream statm("/proc/self/statm");
    std::uint64_t pages = 0;
    std::uint64_t resident = 0;
    statm >> pages >> resident;
    return resident * static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
}

// The bytes of the files in the folder and below it.
std::uint64_t bytesIn(const fs::path& folder) {
    std::uint64_t total = 0;
    std::error_code error;
    for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        std::error_code sizeError;
        if (it->is_regular_file(sizeError)) total += it->file_size(sizeError);
    }
    return total;
}

// Samples every few milliseconds while it lives: the resident memory, and the bytes that the
// temporary folder holds (a part or copy written aside shows there for as long as it lives).
class PeakSampler {
public:
    explicit PeakSampler(fs::path temporary) : temporary_(std::move(temporary)), thread_([this] {
        while (!stop_) {
            resident_ = std::max(resident_.load(), residentBytes());
            temporaryBytes_ = std::max(temporaryBytes_.load(), bytesIn(temporary_));
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }) {}
    ~PeakSampler() { finish(); }
    void finish() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
    }
    std::uint64_t resident() const { return resident_; }
    std::uint64_t temporaryBytes() const { return temporaryBytes_; }

private:
    const fs::path temporary_;
    std::atomic<bool> stop_{false};
    std::atomic<std::uint64_t> resident_{0};
    std::atomic<std::uint64_t> temporaryBytes_{0};
    std::thread thread_;
};

void printRow(const char* name, std::uint64_t bytes, double client, double curl, double goal) {
    const double mib = static_cast<double>(bytes) / kMiB;
    const double ratio = curl / client;
    std::printf("%-30s %9.0f MiB  client %7.2f s %8.1f MiB/s  curl %7.2f s %8.1f MiB/s  ratio %.2f (goal >= %.2f) %s\n",
                name, mib, client, mib / client, curl, mib / curl, ratio, goal, ratio >= goal ? "met" : "MISSED");
}

int throughput(const fs::path& files, const ServerChild& server) {
    const auto config = files / "curl.config";
    {
        std::ofstream out(config);
        out << "user = \"" << server.key << ":x\"\n";
    }
    fs::permissions(config, fs::perms::owner_read | fs::perms::owner_write);

    std::printf("writing the files...\n");
    std::vector<fs::path> series;
    for (int i = 0; i < 8; ++i) {
        series.push_back(files / ("part-sized-" + std::to_string(i) + ".bin"));
        writeFile(series.back(), 64 * kMiB, i + 1);
    }
    const auto big = files / "whole.bin";
    writeFile(big, 1024 * kMiB, 99);

    // One untimed round each, so that both read the files from the page cache. Each large
    // upload starts with nothing left to write back to disk, so neither pays for the other's
    // (or the file writing's) dirty pages.
    clientUpload(series[0]);
    curlUpload(series[0], server, config);
    ::sync();

    double clientSeries = 0;
    double curlSeries = 0;
    for (const auto& file : series) {
        clientSeries += clientUpload(file);
        curlSeries += curlUpload(file, server, config);
    }

    // curl's input: the parts of the file cut beforehand, untimed; the client streams its parts
    // from the file itself.
    const auto partsFolder = files / "parts";
    fs::create_directories(partsFolder);
    const auto fileManager = kit::FileManager::defaultManager();
    std::vector<fs::path> parts;
    for (std::uint64_t offset = 0; offset < 1024 * kMiB; offset += VNTFileUploadChunked::kChunkSize) {
        parts.push_back(partsFolder / ("whole.bin." + std::to_string(parts.size())));
        VantoraUtils::copyItemAtPath(*fileManager, big.string(), parts.back().string(),
                                     kit::Range{offset, VNTFileUploadChunked::kChunkSize}, nullptr);
    }

    ::sync();
    PeakSampler peak(std::getenv("TMPDIR"));
    const double clientBig = clientUpload(big);
    peak.finish();
    ::sync();
    double curlParts = 0;
    double curlLastPart = 0;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        curlLastPart = curlUpload(parts[i], server, config, "curl-parts.bin",
                                  "&chunks=" + std::to_string(parts.size()) + "&chunk=" + std::to_string(i));
        curlParts += curlLastPart;
    }
    ::sync();
    const double curlWhole = curlUpload(big, server, config);

    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    std::printf("\n");
    printRow("single-part series 8 x 64 MiB", 512 * kMiB, clientSeries, curlSeries, 1.0);
    printRow("chunked upload 1 GiB (parts)", 1024 * kMiB, clientBig, curlParts, 0.95);
    std::printf("  of curl's time %.2f s went to the last 24 MiB part, on which the server joins the file; curl "
                "sending the file whole in one request (-T) takes %.2f s\n",
                curlLastPart, curlWhole);
    std::printf("client peak resident memory: %.1f MiB during the 1 GiB upload (goal < 64 MiB) %s; %.1f MiB over "
                "the whole run\n",
                static_cast<double>(peak.resident()) / kMiB, peak.resident() < 64 * kMiB ? "met" : "MISSED",
                static_cast<double>(usage.ru_maxrss) / 1024);
    std::printf("temporary folder: at most %llu bytes held during the 1 GiB upload (goal 0) %s\n",
                static_cast<unsigned long long>(peak.temporaryBytes()), peak.temporaryBytes() == 0 ? "met" : "MISSED");
    return 0;
}

int throttle(const fs::path& files) {
    const auto file = files / "eight.bin";
    writeFile(file, 8 * kMiB, 7);
    constexpr std::int64_t kRate = 1024 * 1024;

    // The body alone, read as the HTTP client's body reader does.
    auto body = std::make_shared<VNTInputStream>(std::make_shared<kit::FileInputStream>(file.string()),
                                                 kit::Range{0, 8 * kMiB}, kRate);
    std::vector<std::uint8_t> piece(64 * 1024);
    std::uint64_t read = 0;
    int reads = 0;
    int emptyBeforeEnd = 0;
    int failed = 0;
    body->open();
    auto start = Clock::now();
    for (;;) {
        const long got = body->read(piece.data(), piece.size());
        ++reads;
        if (got < 0) {
            ++failed;
            break;
        }
        if (got == 0) {
            emptyBeforeEnd += read < 8 * kMiB ? 1 : 0;
            break;
        }
        read += static_cast<std::uint64_t>(got);
    }
    const double streamTook = seconds(Clock::now() - start);
    body->close();

    VNTPreferences::shared()->setLimitUploadSpeed(true);
    VNTPreferences::shared()->setRequestedUploadSpeed(1024);
    const double uploadTook = clientUpload(file);
    VNTPreferences::shared()->setLimitUploadSpeed(false);

    const auto within = [](double took) { return took >= 8 * 0.95 && took <= 8 * 1.05 ? "met" : "MISSED"; };
    std::printf("throttle 1024 KiB/s, 8 MiB:\n");
    std::printf("  body read alone: %.2f s (goal 8 s +- 5%%) %s; %d reads, %llu bytes, answered 0 before the end: %d, "
                "failed: %d\n",
                streamTook, within(streamTook), reads, static_cast<unsigned long long>(read), emptyBeforeEnd, failed);
    std::printf("  upload through the client: %.2f s (goal 8 s +- 5%%) %s\n", uploadTook, within(uploadTook));
    // The throttle counts the bytes of the last second only, so the first second's budget goes
    // at once and N bytes take N / rate - 1 s; the sustained rate is the limit.
    const double windowed = 8.0 - 1.0;
    std::printf("  with the throttle's one-second window the expected time is %.2f s: body %+.1f%%, upload %+.1f%%\n",
                windowed, (streamTook / windowed - 1) * 100, (uploadTook / windowed - 1) * 100);
    return emptyBeforeEnd == 0 && failed == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    const bool throttleMode = argc > 1 && std::string(argv[1]) == "--throttle";
    const auto root = makePrivateHome();
    fs::create_directories(root / "server");
    auto server = forkServer(root / "server");
    kit::Thread::markCurrentAsMain();
    installApi(server);

    const auto files = root / "files";
    fs::create_directories(files);
    const int status = throttleMode ? throttle(files) : throughput(files, server);

    ::close(server.control);
    ::waitpid(server.pid, nullptr, 0);
    std::error_code ignored;
    fs::remove_all(root, ignored);
    return status;
}
