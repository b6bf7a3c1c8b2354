#pragma once

#include <filesystem>
#include <string>
#include <vector>

// The log of the test program is written to a folder of its own (the API tests log at the
// verbose level) and checked at the end of the program: no API key that a test dealt with
// may appear in it. The folder is "$VNT_TEST_LOG_DIR/<program>-<pid>" ("test-logs" in the working folder by
// default); it is removed after a clean check unless VNT_TEST_KEEP_LOGS is set.
namespace TestLogFolder {

// A key to look for in the logs at the end of the program.
void rememberApiKey(const std::string& key);
std::filesystem::path folder();
// The files under the folder that hold any of the texts.
std::vector<std::filesystem::path> filesContainingAny(const std::filesystem::path& folder,
                                                      const std::vector<std::string>& texts);

}  // namespace TestLogFolder
