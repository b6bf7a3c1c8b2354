#pragma once

#include <filesystem>
#include <string>

namespace testserver {

// How a TestServer listens.
struct TestServerOptions {
    // 0 lets the system choose a free port.
    int port = 0;
    bool https = false;
    // Serve a certificate made for another host name ("wrong-host.invalid") instead of
    // "localhost" and 127.0.0.1, so that the client's host-name check fails.
    bool certificateForWrongHost = false;
    // Where the CA file goes; a folder of the server's own when empty.
    std::filesystem::path certificateFolder;
    // The path of the API below the origin: "" or "/api/v1" (no trailing "/").
    std::string apiPath = "/api/v1";
};

}  // namespace testserver
