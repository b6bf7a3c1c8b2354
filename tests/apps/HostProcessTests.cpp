#include <gtest/gtest.h>

#include <filesystem>

#include "HostSupport/HostProcess.h"
#include "ScopedTemporaryHome.h"

namespace {

namespace fs = std::filesystem;

TEST(HostProcessTest, AnInstalledProgramFindsItsResourcesUnderShareAndABuiltOneBesideItself) {
    ScopedTemporaryHome home;
    const auto prefix = home.root() / "prefix";
    fs::create_directories(prefix / "bin");
    EXPECT_EQ(HostProcess::resourceFolder(prefix / "bin"), prefix / "bin");
    fs::create_directories(prefix / "share" / "vantora" / "UtilsBundleOSX.bundle");
    EXPECT_EQ(HostProcess::resourceFolder(prefix / "bin"), prefix / "share" / "vantora");
}

}  // namespace
