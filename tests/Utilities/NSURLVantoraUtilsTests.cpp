/*
 * Checks the URL helpers: adding query parameters, reading schemes and type identifiers, and
 * finding the caches and temporary folders. Much of it is about the private temporary folder,
 * which has a preferred name below TMPDIR made of the bundle identifier and the user id. Its tests
 * put something unsuitable under that name and expect a private replacement, or no folder at all
 * if none can be made. They set TMPDIR before asking, because the answer depends on it.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ScopedTemporaryHome.h"

#include "foundation/Bundle.h"
#include "Utilities/NSArray+VantoraUtils.h"
#include "Utilities/NSURL+VantoraUtils.h"

using namespace VantoraUtils;
namespace fs = std::filesystem;

TEST(NSURLVantoraUtilsTest, AppendsQueryParametersAfterTheExistingOnes) {
    // The old query stays byte for byte, including "a%2Bb" and the "x" without a value. New
    // parameters follow sorted by name, so "chunk" comes before "filename" although it is given
    // second.
    auto url = URLWithString("https://host/a/attachments/upload?keep=a%2Bb&x", {{"filename", "My File+1.txt"}, {"chunk", "0"}});
    ASSERT_TRUE(url);
    EXPECT_EQ(url->absoluteString(), "https://host/a/attachments/upload?keep=a%2Bb&x&chunk=0&filename=My%20File%2B1.txt");
    auto items = url->components().queryItems();
    ASSERT_TRUE(items);
    ASSERT_EQ(items->size(), 4u);
    EXPECT_EQ((*items)[0], (kit::URLQueryItem{"keep", "a+b"}));
    // A plus sign is written as %2B because many servers read a bare + in a query as a space;
    // decoding must give back the original name.
    EXPECT_EQ((*items)[3], (kit::URLQueryItem{"filename", "My File+1.txt"}));

    auto plain = URLWithString("https://host/p", {{"a&b", "c=d&e#f"}});
    ASSERT_TRUE(plain);
    // Characters that separate parts of a query are encoded in names as well as in values;
    // otherwise this one pair would read as two and a fragment.
    EXPECT_EQ(plain->absoluteString(), "https://host/p?a%26b=c%3Dd%26e%23f");
    EXPECT_EQ(plain->components().queryItems()->at(0), (kit::URLQueryItem{"a&b", "c=d&e#f"}));

    // Parameters belong before the fragment. A bare "?" at the end gets no extra "&", and an empty
    // set of parameters adds no "?".
    EXPECT_EQ(URLWithString("https://host/p#frag", {{"k", "v"}})->absoluteString(), "https://host/p?k=v#frag");
    EXPECT_EQ(URLWithString("https://host/p?", {{"k", "v"}})->absoluteString(), "https://host/p?k=v");
    EXPECT_EQ(URLWithString("https://host/p", {})->absoluteString(), "https://host/p");
    EXPECT_FALSE(URLWithString("not a url", {{"k", "v"}}));
}

TEST(NSURLVantoraUtilsTest, SchemeCountsOnlyBeforeSlashes) {
    struct Case {
        const char* text;
        std::optional<std::string> scheme;
    };
    // In "host.example.com:8080" the part before the colon has the form of a scheme by URL
    // grammar, so the two slashes are what tells a scheme from a host with a port.
    for (const Case& c : {Case{"https://host", "https"}, Case{"HTTP://host/x", "HTTP"}, Case{"file:///tmp/a", "file"},
                          Case{"mailto:someone@example.com", std::nullopt}, Case{"host.example.com", std::nullopt},
                          Case{"host.example.com:8080", std::nullopt}, Case{"vantora:open", std::nullopt}}) {
        auto url = kit::URL::URLWithString(c.text);
        ASSERT_TRUE(url) << c.text;
        EXPECT_EQ(schemeValidated(*url), c.scheme) << c.text;
    }
}

TEST(NSURLVantoraUtilsTest, TypeIdentifierOfThePathExtension) {
    // The case of the extension does not matter, and in the next check the query after ".pdf" is
    // not taken as part of it.
    EXPECT_EQ(uttype(kit::URL::fileURLWithPath("/x/Photo.JPG")), "public.jpeg");
    EXPECT_EQ(uttype(*kit::URL::URLWithString("https://h/doc.pdf?x=1")), "com.adobe.pdf");
    EXPECT_FALSE(uttype(kit::URL::fileURLWithPath("/x/file.unknownext")));
    EXPECT_FALSE(uttype(kit::URL::fileURLWithPath("/x/noextension")));
}

TEST(NSURLVantoraUtilsTest, CachesFolderFollowsTheEnvironment) {
    ScopedTemporaryHome home;
    ::setenv("XDG_CACHE_HOME", "/home/u/.cache-here", 1);
    EXPECT_EQ(cachesDirectory().path(), "/home/u/.cache-here");
}

namespace {

// One starting state for the temporary folder and whether the folder under the preferred name may
// then be used.
struct StagingFolderCase {
    const char* name;
    // Puts something under the preferred name before the program asks for its folder.
    std::function<void(const fs::path& preferred)> plant;
    bool preferredAccepted;
};

bool isPrivateDirectory(const fs::path& path) {
    struct stat info;
    // lstat looks at a link itself, so a link to a private folder does not pass. The mode must be
    // exactly 0700; fewer rights fail as well as more.
    return ::lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() &&
           (info.st_mode & 0777) == 0700;
}

}  // namespace

TEST(NSURLVantoraUtilsTest, TemporaryFolderIsTheUsersOwnAndRefusesPlantedOnes) {
    const std::vector<StagingFolderCase> cases = {
        {"made fresh", [](const fs::path&) {}, true},
        {"already ours and private", [](const fs::path& p) { fs::create_directory(p); fs::permissions(p, fs::perms::owner_all); }, true},
        {"open to others", [](const fs::path& p) { fs::create_directory(p); fs::permissions(p, fs::perms::all); }, false},
        {"readable by the group", [](const fs::path& p) { fs::create_directory(p); fs::permissions(p, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec); }, false},
        {"a link to a private folder", [](const fs::path& p) {
             fs::path target = p.parent_path() / "elsewhere";
             fs::create_directory(target);
             // The target alone would meet every condition, so being a link is the one reason to
             // refuse it.
             fs::permissions(target, fs::perms::owner_all);
             fs::create_directory_symlink(target, p);
         }, false},
        {"a plain file", [](const fs::path& p) { std::ofstream(p) << "x"; }, false},
    };
    for (const auto& c : cases) {
        // A new home for each case keeps the folder of one case from being found by the next.
        ScopedTemporaryHome home;
        ::setenv("TMPDIR", home.temporary().c_str(), 1);
        std::string identifier = kit::Bundle::mainBundle()->bundleIdentifier().value_or("");
        // For user id 1000 and no bundle identifier the name is "vantora-1000".
        const fs::path expected = home.temporary() / ((identifier.empty() ? "vantora" : identifier) + "-" + std::to_string(::geteuid()));
        c.plant(expected);

        ASSERT_TRUE(temporaryDirectory()) << c.name;
        const fs::path chosen = fs::path(temporaryDirectory()->path()).lexically_normal();
        EXPECT_TRUE(temporaryDirectory()->hasDirectoryPath()) << c.name;
        // The shared folder itself must not be handed out as a fallback; the replacement has to
        // lie directly inside it.
        EXPECT_NE(chosen, home.temporary().lexically_normal()) << c.name;
        EXPECT_TRUE(isPrivateDirectory(chosen)) << c.name;
        EXPECT_EQ(chosen.parent_path(), home.temporary().lexically_normal()) << c.name;
        if (c.preferredAccepted) {
            EXPECT_EQ(chosen, expected.lexically_normal()) << c.name;
        } else {
            EXPECT_NE(chosen, expected.lexically_normal()) << c.name;
            // The same replacement serves the whole run.
            EXPECT_EQ(fs::path(temporaryDirectory()->path()).lexically_normal(), chosen) << c.name;
        }
    }
}

TEST(NSURLVantoraUtilsTest, TemporaryFolderOwnedBySomeoneElseIsRefused) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "only root can give a folder to another user";
    }
    ScopedTemporaryHome home;
    ::setenv("TMPDIR", home.temporary().c_str(), 1);
    std::string identifier = kit::Bundle::mainBundle()->bundleIdentifier().value_or("");
    // The test runs as root here, so the user id in the expected name is 0.
    const fs::path planted = home.temporary() / ((identifier.empty() ? "vantora" : identifier) + "-0");
    fs::create_directory(planted);
    fs::permissions(planted, fs::perms::owner_all);
    // The mode is already private, so the foreign owner is the only thing left to object to. The
    // id 65534 merely has to differ from 0.
    ASSERT_EQ(::chown(planted.c_str(), 65534, 65534), 0);

    ASSERT_TRUE(temporaryDirectory());
    const fs::path chosen = fs::path(temporaryDirectory()->path()).lexically_normal();
    EXPECT_NE(chosen, planted.lexically_normal());
    EXPECT_TRUE(isPrivateDirectory(chosen));
}

TEST(NSArrayVantoraUtilsTest, FileURLsFromPathsInOrder) {
    // The paths are out of alphabetical order on purpose, to show that the order given is kept.
    auto urls = arrayWithUrlsFromPaths({"/b/one.txt", "/a/two words.pdf"});
    ASSERT_EQ(urls.size(), 2u);
    EXPECT_TRUE(urls[0].isFileURL());
    EXPECT_EQ(urls[0].path(), "/b/one.txt");
    EXPECT_EQ(urls[1].absoluteString(), "file:///a/two%20words.pdf");
    EXPECT_TRUE(arrayWithUrlsFromPaths({}).empty());
}

TEST(NSURLVantoraUtilsTest, WithoutAPlaceForAPrivateTemporaryFolderThereIsNoneAndItsReason) {
    ScopedTemporaryHome home;
    // The system's temporary folder names a plain file: nothing can be made inside it.
    const fs::path notAFolder = home.temporary() / "not a folder";
    // The file makes both the preferred folder and any replacement impossible, so the function
    // must answer nothing and give its reason.
    std::ofstream(notAFolder) << "x";
    ::setenv("TMPDIR", notAFolder.c_str(), 1);
    kit::Ref<kit::Error> failure;
    EXPECT_FALSE(temporaryDirectory(&failure));
    EXPECT_TRUE(failure);
    ::setenv("TMPDIR", (home.temporary() / "missing").c_str(), 1);
    EXPECT_FALSE(temporaryDirectory()) << "a missing temporary folder is no place either";
}

// A shared temporary folder this user cannot write to, where someone planted links under the
// names the program would take: no folder of a fixed name stands in for the private one.
TEST(NSURLVantoraUtilsTest, AFolderThatCannotBeMadePrivateHasNoStandIn) {
    if (::geteuid() == 0) {
        GTEST_SKIP() << "permissions do not stop the superuser";
    }
    ScopedTemporaryHome home;
    const fs::path shared = home.temporary() / "shared";
    fs::create_directory(shared);
    std::string identifier = kit::Bundle::mainBundle()->bundleIdentifier().value_or("");
    const std::string name = (identifier.empty() ? "vantora" : identifier) + "-" + std::to_string(::geteuid());
    // Both links lead to a folder that exists, so code that merely checks whether a folder is
    // there would accept one of them.
    for (const auto* suffix : {"", "-unavailable"}) {
        fs::create_directory_symlink(home.root(), shared / (name + suffix));
    }
    // Write permission is taken away only after the links are in place, since creating them needs
    // it.
    fs::permissions(shared, fs::perms::owner_read | fs::perms::owner_exec);
    ::setenv("TMPDIR", shared.c_str(), 1);

    EXPECT_FALSE(temporaryDirectory());
    // Given back because the links cannot be deleted from a folder without write permission.
    fs::permissions(shared, fs::perms::owner_all);
}
