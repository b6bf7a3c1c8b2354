/*
 * Gives each test its own running server and a client bound to it, over HTTP or HTTPS by the test
 * parameter.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ServerClient.h"
#include "testserver/TestServer.h"

// A started server with one user, and a client for it; the parameter chooses HTTPS.
class ServerTest : public ::testing::TestWithParam<bool> {
protected:
    static constexpr const char* kEmail = "ann@example.com";
    static constexpr const char* kPassword = "correct horse";

    void SetUp() override {
        testserver::TestServerOptions options;
        options.https = GetParam();
        server_ = std::make_unique<testserver::TestServer>(options);
        server_->addUser(kEmail, kPassword);
        // A null result means the server started; anything else fails the setup.
        ASSERT_EQ(server_->start(), nullptr);
        client_ = std::make_unique<ServerClient>(*server_);
    }

    std::unique_ptr<testserver::TestServer> server_;
    // Declared after server_, so it is destroyed first.
    std::unique_ptr<ServerClient> client_;
};

inline std::string schemeName(const ::testing::TestParamInfo<bool>& info) { return info.param ? "Https" : "Http"; }
