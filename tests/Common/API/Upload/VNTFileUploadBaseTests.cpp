#include <gtest/gtest.h>

#include <optional>

#include "UploadServerTest.h"
#include "UploadTestFile.h"
#include "Utilities/NSError+VantoraUtils.h"

namespace {

constexpr std::uint64_t kMiB = 1048576;

class FileValidationTest : public UploadServerTest {
protected:
    // The refusal text of the type check, none when the file passes.
    std::optional<std::string> typeRefusal(const std::string& fileName) {
        UploadTestFile file(filePath(fileName), 10);
        kit::Ref<kit::Error> error;
        const bool allowed =
            VNTFileUploadBase::isFileExtensionAllowedWithURL(kit::URL::fileURLWithPath(file.path().string()), &error);
        EXPECT_EQ(allowed, error == nullptr);
        if (allowed) return std::nullopt;
        EXPECT_EQ(error->domain(), VNTErrorDomain);
        EXPECT_EQ(error->code(), 101);
        return error->localizedDescription();
    }
    std::optional<std::string> sizeRefusal(std::uint64_t size) {
        UploadTestFile file(filePath("big.bin"), size);
        kit::Ref<kit::Error> error;
        const bool exceeds =
            VNTFileUploadBase::fileWithURLExceedsSizeLimit(kit::URL::fileURLWithPath(file.path().string()), &error);
        EXPECT_EQ(exceeds, error != nullptr);
        if (!exceeds) return std::nullopt;
        EXPECT_EQ(error->code(), 101);
        return error->localizedDescription();
    }
};

TEST_F(FileValidationTest, TypeListsDecideAsTheAccountSays) {
    const nlohmann::json none = nullptr;
    struct Case {
        nlohmann::json limited;  // "limited_extensions"
        nlohmann::json blocked;  // "blocked_extensions"
        std::string file;
        std::optional<std::string> refusal;
    };
    const std::vector<Case> cases = {
        {"pdf,docx", none, "scan.PDF", "PDF files are not allowed"},  // letter case counts
        {"pdf, docx", none, "notes.docx", std::nullopt},              // entries lose their blanks
        {"pdf,\tdocx ", none, "notes.docx", std::nullopt},
        {"pdf", "pdf", "a.pdf", std::nullopt},                        // a non-empty allow-list alone decides
        {"", "exe", "setup.exe", "exe files are not allowed"},
        {"", "exe", "a.txt", std::nullopt},
        {"pdf", none, "README", " files are not allowed"},            // the empty extension
        {none, "exe,", "README", " files are not allowed"},           // the empty entry matches it
        {none, "exe,", "run.sh", std::nullopt},
        {none, none, "anything.exe", std::nullopt},
        {"zip", none, "archive.tar.zip", std::nullopt},               // after the last dot
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file + " limited " + c.limited.dump() + " blocked " + c.blocked.dump());
        loadClientInfo({{"limited_extensions", c.limited}, {"accepted_filetypes", nullptr}, {"blocked_extensions", c.blocked}});
        EXPECT_EQ(typeRefusal(c.file), c.refusal);
    }
}

TEST_F(FileValidationTest, TheOlderAllowListKeyIsReadWhenTheNewOneIsAbsent) {
    loadClientInfo({{"limited_extensions", nullptr}, {"accepted_filetypes", "jpg"}, {"blocked_extensions", nullptr}});
    EXPECT_EQ(typeRefusal("photo.png"), "png files are not allowed");
    EXPECT_EQ(typeRefusal("photo.jpg"), std::nullopt);
}

TEST_F(FileValidationTest, SizeIsComparedInWholeMebibytes) {
    loadClientInfo({{"message_max_size", 100}});
    EXPECT_EQ(sizeRefusal(101 * kMiB - 1), std::nullopt);
    EXPECT_EQ(sizeRefusal(101 * kMiB), "big.bin file size exceeds the allowable limit (100 Mb)");
}

// A limit of 0, or none, is taken as no limit: refusing every file of 1 MiB would make the
// client unusable for an account whose server sets none, and the server applies its own.
TEST_F(FileValidationTest, AnAccountWithoutALimitHasNoneHere) {
    loadClientInfo({{"message_max_size", nullptr}});
    EXPECT_EQ(sizeRefusal(5 * kMiB), std::nullopt);
    loadClientInfo({{"message_max_size", 0}});
    EXPECT_EQ(sizeRefusal(5 * kMiB), std::nullopt);
}

TEST_F(FileValidationTest, WithoutClientInfoTheTypeCheckRefuses) {
    VNTApi::shared()->install();
    EXPECT_EQ(typeRefusal("a.pdf"), "Client info should be loaded");
}

// Refused at creation when the client info is loaded; nothing reaches the server.
TEST_F(FileValidationTest, ARefusedFileIsRefusedBeforeAnythingIsSent) {
    loadClientInfo({{"blocked_extensions", "exe"}, {"message_max_size", 1}});
    struct Case {
        const char* name;
        std::uint64_t size;
        const char* refusal;
    };
    for (const Case& c : {Case{"tool.exe", 10, "exe files are not allowed"},
                          Case{"movie.mov", 2 * kMiB, "movie.mov file size exceeds the allowable limit (1 Mb)"}}) {
        SCOPED_TRACE(c.name);
        UploadTestFile file(filePath(c.name), c.size);
        auto upload = chunkedUpload(file.path());
        ASSERT_TRUE(upload->error()) << "refused as soon as it is made";
        EXPECT_EQ(upload->error()->localizedDescription(), c.refusal);
        runToEnd(upload);
        ASSERT_TRUE(upload->error());
        EXPECT_EQ(upload->error()->localizedDescription(), c.refusal);
        EXPECT_EQ(upload->result(), "");
    }
    EXPECT_EQ(server().requestCount(testserver::Endpoint::Upload), 0u);
    EXPECT_EQ(server().requestCount(testserver::Endpoint::ChunkCheck), 0u);
}

// Made while no client info is loaded, the upload is not checked then; started still without
// one, it fails before sending.
TEST_F(FileValidationTest, AnUploadMadeBeforeTheClientInfoIsCheckedAtItsStart) {
    VNTApi::shared()->install();
    UploadTestFile file(filePath("a.pdf"), 10);
    auto upload = chunkedUpload(file.path());
    EXPECT_FALSE(upload->error());
    upload->start();
    upload->waitUntilCompleted();
    ASSERT_TRUE(upload->error());
    EXPECT_EQ(upload->error()->localizedDescription(), "Client info should be loaded");
    EXPECT_EQ(server().requestCount(testserver::Endpoint::Upload), 0u);
}

// The file is asked for again at the start, so a file replaced meanwhile is the one checked.
TEST_F(FileValidationTest, TheFileIsAskedForAgainAtTheStart) {
    loadClientInfo({{"blocked_extensions", "exe"}});
    UploadTestFile good(filePath("a.txt"), 10);
    UploadTestFile bad(filePath("b.exe"), 10);
    auto current = std::make_shared<std::filesystem::path>(good.path());
    auto upload = VNTFileUploadChunked::newWithFileURLFunc(
        [current] { return kit::URL::fileURLWithPath(current->string()); }, "message");
    EXPECT_FALSE(upload->error());
    *current = bad.path();
    runToEnd(upload);
    ASSERT_TRUE(upload->error());
    EXPECT_EQ(upload->error()->localizedDescription(), "exe files are not allowed");
}

}  // namespace
