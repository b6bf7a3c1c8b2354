/*
 * Builds small folder trees in a temporary home, packs them with
 * kit::ZipArchive::createWithContentsOfFolder and checks the archive through readArchive(), which
 * unpacks it with minizip into a map of entries by name. The map sorts the names, so the expected
 * lists are in sorted order whatever the order in the archive. The tests cover what goes in, what
 * is kept of a file's mode and time, how links are stored, and that a failed call leaves no
 * archive behind.
 */
#include <gtest/gtest.h>
#include <minizip/unzip.h>
#include <sys/stat.h>
#include <zlib.h>

#include <chrono>
#include <fstream>
#include <map>

#include "ScopedTemporaryHome.h"
#include "foundation/CheckedFile.h"
#include "services/ZipArchive.h"

namespace {

namespace fs = std::filesystem;

struct ZipEntry {
    std::string contents;
    unsigned mode = 0;          // the Unix mode kept in the external attributes
    int method = 0;
    unsigned long versionMadeBy = 0;
    std::time_t modified = 0;   // from the extended timestamp field
};

// Reads every entry back with minizip's unzip API.
std::map<std::string, ZipEntry> readArchive(const fs::path& path) {
    std::map<std::string, ZipEntry> entries;
    unzFile zip = unzOpen64(path.c_str());
    EXPECT_TRUE(zip);
    if (!zip) {
        return entries;
    }
    for (int status = unzGoToFirstFile(zip); status == UNZ_OK; status = unzGoToNextFile(zip)) {
        unz_file_info64 info{};
        char name[512] = {};
        unsigned char extra[64] = {};
        unzGetCurrentFileInfo64(zip, &info, name, sizeof(name), extra, sizeof(extra), nullptr, 0);
        ZipEntry entry;
        // The upper 16 bits hold st_mode, type and permissions together: 0x81A00000 >> 16 is
        // 0x81A0, octal 0100640, a regular file with mode 0640.
        entry.mode = static_cast<unsigned>(info.external_fa >> 16);
        entry.method = static_cast<int>(info.compression_method);
        entry.versionMadeBy = info.version;
        // The extra field is a row of blocks, each a two-byte id and a two-byte length, both
        // little-endian, then that many bytes; a rest shorter than the four-byte header ends the
        // loop.
        for (std::size_t at = 0; at + 4 <= info.size_file_extra;) {
            unsigned id = extra[at] | (extra[at + 1] << 8);
            unsigned size = extra[at + 2] | (extra[at + 3] << 8);
            // Bit 0 of the flag byte says that a modification time follows, and the five bytes are
            // the flag and the four of the time.
            if (id == 0x5455 && size >= 5 && (extra[at + 4] & 1)) {
                // Lowest byte first: 00 10 5E 5F gives 0x5F5E1000, which is 1600000000. The top
                // byte is widened before the shift so that it cannot overflow an int.
                entry.modified = extra[at + 5] | (extra[at + 6] << 8) | (extra[at + 7] << 16) |
                                 (static_cast<std::time_t>(extra[at + 8]) << 24);
            }
            at += 4 + size;
        }
        EXPECT_EQ(unzOpenCurrentFile(zip), UNZ_OK);
        char buffer[4096];
        int read = 0;
        while ((read = unzReadCurrentFile(zip, buffer, sizeof(buffer))) > 0) {
            entry.contents.append(buffer, static_cast<std::size_t>(read));
        }
        EXPECT_EQ(read, 0);
        EXPECT_EQ(unzCloseCurrentFile(zip), UNZ_OK);  // checks the CRC
        entries[name] = entry;
    }
    unzClose(zip);
    return entries;
}

void writeFile(const fs::path& path, const std::string& text, fs::perms perms = fs::perms(0644)) {
    fs::create_directories(path.parent_path());
    // The stream is a temporary, so the file is written and closed before its permissions change;
    // perms may then leave out even the owner's right to write.
    std::ofstream(path, std::ios::binary) << text;
    fs::permissions(path, perms);
}

class ZipArchiveTest : public testing::Test {
protected:
    fs::path folder() const { return home_.root() / "logs"; }
    ScopedTemporaryHome home_;
};

TEST_F(ZipArchiveTest, ArchivesEveryFileAndEmptyFolderByRelativePath) {
    writeFile(folder() / "verbose", "");
    writeFile(folder() / "application" / "today.log", std::string(100000, 'x') + "end", fs::perms(0640));
    writeFile(folder() / "application" / "deeper" / "old.log", "old lines\n");
    fs::create_directories(folder() / "extension" / "empty");
    fs::create_symlink("application/today.log", folder() / "latest");
    const std::time_t stamp = 1600000000;
    // The file clock may count from another epoch than the system clock, so the stamp is carried
    // over as a distance from now.
    auto fileTime = fs::file_time_type::clock::now() +
                    (std::chrono::system_clock::from_time_t(stamp) - std::chrono::system_clock::now());
    fs::last_write_time(folder() / "application" / "deeper" / "old.log", fileTime);

    fs::path archive = home_.temporary() / "Logs.zip";
    kit::Ref<kit::Error> error;
    ASSERT_TRUE(kit::ZipArchive::createWithContentsOfFolder(folder(), archive, &error));

    auto entries = readArchive(archive);
    std::vector<std::string> names;
    for (const auto& [name, entry] : entries) {
        names.push_back(name);
    }
    // Folders with contents get no entry of their own, only the empty one does, marked by a
    // trailing slash.
    EXPECT_EQ(names, (std::vector<std::string>{"application/deeper/old.log", "application/today.log",
                                               "extension/empty/", "latest", "verbose"}));

    const auto& today = entries["application/today.log"];
    EXPECT_EQ(today.contents, std::string(100000, 'x') + "end");
    EXPECT_EQ(today.method, Z_DEFLATED);
    EXPECT_EQ(today.mode, S_IFREG | 0640u);
    EXPECT_EQ(today.versionMadeBy >> 8, 3u);  // made on Unix, so the mode is read back

    EXPECT_EQ(entries["application/deeper/old.log"].modified, stamp);
    EXPECT_EQ(entries["verbose"].contents, "");
    EXPECT_TRUE(S_ISDIR(entries["extension/empty/"].mode));
    EXPECT_TRUE(S_ISLNK(entries["latest"].mode));
    EXPECT_EQ(entries["latest"].contents, "application/today.log");
}

// The archive lies in the folder it packs and would otherwise hold a half-written copy of itself.
TEST_F(ZipArchiveTest, LeavesOutAnArchiveWrittenInsideTheFolder) {
    writeFile(folder() / "a.log", "a");
    fs::path archive = folder() / "Logs.zip";
    ASSERT_TRUE(kit::ZipArchive::createWithContentsOfFolder(folder(), archive));
    auto entries = readArchive(archive);
    EXPECT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries.count("a.log"), 1u);
}

TEST_F(ZipArchiveTest, AnEmptyFolderGivesAnEmptyArchive) {
    fs::create_directories(folder());
    fs::path archive = home_.temporary() / "Empty.zip";
    ASSERT_TRUE(kit::ZipArchive::createWithContentsOfFolder(folder(), archive));
    // Only the end record of the central directory (minizip's reader refuses such a file).
    std::ifstream in(archive, std::ios::binary);
    // The extra parentheses keep this from being read as the declaration of a function.
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes.size(), 22u);
    EXPECT_EQ(bytes.substr(0, 4), std::string("PK\x05\x06"));
}

TEST_F(ZipArchiveTest, ReportsFailuresWithoutLeavingAnArchive) {
    kit::Ref<kit::Error> error;
    fs::path archive = home_.temporary() / "Missing.zip";
    EXPECT_FALSE(kit::ZipArchive::createWithContentsOfFolder(folder() / "missing", archive, &error));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->domain(), kit::kCocoaErrorDomain);
    EXPECT_FALSE(fs::exists(archive));

    writeFile(folder() / "a.log", "a");
    // Cleared so that the check below cannot pass on the error of the first call.
    error.reset();
    EXPECT_FALSE(kit::ZipArchive::createWithContentsOfFolder(folder(), home_.root() / "no" / "such" / "x.zip", &error));
    EXPECT_TRUE(error);
}

TEST_F(ZipArchiveTest, LinksInsideTheFolderAreKeptAsLinksAndNeverFollowedOutOfIt) {
    const auto secrets = home_.root() / "secrets";
    writeFile(secrets / "id_ed25519", "SECRET KEY");
    writeFile(folder() / "plan.txt", "the plan");
    fs::create_symlink(secrets / "id_ed25519", folder() / "key.txt");
    fs::create_symlink(secrets, folder() / "keys");
    fs::path archive = home_.temporary() / "Project.zip";
    ASSERT_TRUE(kit::ZipArchive::createWithContentsOfFolder(folder(), archive));
    auto entries = readArchive(archive);
    std::vector<std::string> names;
    for (const auto& [name, entry] : entries) {
        names.push_back(name);
        EXPECT_EQ(entry.contents.find("SECRET"), std::string::npos) << name;
    }
    // There is no keys/id_ed25519: a link to a folder is one entry whose contents are the target's
    // path, and the folder behind it is not walked.
    EXPECT_EQ(names, (std::vector<std::string>{"key.txt", "keys", "plan.txt"}));
    EXPECT_TRUE(S_ISLNK(entries["keys"].mode));
    EXPECT_EQ(entries["keys"].contents, secrets.string());
}

TEST_F(ZipArchiveTest, ACheckedFolderIsZippedOnlyWhileItsPathStillNamesIt) {
    writeFile(folder() / "plan.txt", "the plan");
    const auto secrets = home_.root() / "secrets";
    writeFile(secrets / "id_ed25519", "SECRET KEY");
    const auto checked = kit::CheckedFile::check(folder().string());
    ASSERT_TRUE(checked);
    fs::path archive = home_.temporary() / "Project.zip";
    ASSERT_TRUE(kit::ZipArchive::createWithContentsOfFolder(*checked, archive));
    EXPECT_EQ(readArchive(archive)["plan.txt"].contents, "the plan");
    // Removed so that a file found at the end could only come from the second call.
    fs::remove(archive);

    // Swapped for a link to another folder after it was checked: nothing of that one is read.
    fs::rename(folder(), home_.root() / "moved");
    // The old path now leads to secrets while the checked folder lives on as moved, so the call
    // must fail instead of packing whatever the path names.
    fs::create_symlink(secrets, folder());
    kit::Ref<kit::Error> error;
    EXPECT_FALSE(kit::ZipArchive::createWithContentsOfFolder(*checked, archive, &error));
    EXPECT_TRUE(error);
    EXPECT_FALSE(fs::exists(archive));
}

}  // namespace
