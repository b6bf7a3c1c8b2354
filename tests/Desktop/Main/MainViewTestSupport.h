#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Common/API/VNTAccount.h"
#include "Desktop/Main/VNTMainViewController.h"
#include "Framework/RemoteList/VNTRemoteList.h"
#include "Framework/RemoteList/VNTRemoteListUploadOperation.h"
#include "Framework/VNTTargetOperationQueue.h"
#include "ScopedTemporaryHome.h"
#include "appkit/SavePanel.h"
#include "services/MemoryKeychain.h"
#include "testserver/TestServer.h"

// An upload into a list that shows a row named after the file and sends nothing: the tests
// only look at what the list queued.
class RowOnlyUpload : public VNTRemoteListUploadOperation {
public:
    void setupAPI() override;
    kit::URL prepareFile(const kit::URL& url) override { return url; }

protected:
    kit::Ref<VNTTargetOperation> newInstance() const override { return kit::make<RowOnlyUpload>(); }
};

// The main view as an interface file makes it (outlets set, view loaded), in a fresh home
// with an in-memory keychain and a signed-out account; the standard error presentation and
// the open panel are recorded, and a server on loopback holds one user when a test starts it.
class MainViewTest : public ::testing::Test {
protected:
    static constexpr const char* kEmail = "ann@example.com";
    static constexpr const char* kPassword = "correct horse";

    // Records the errors the standard presentation would show.
    class MainView : public VNTMainViewController {
    public:
        bool presentError(const kit::Ref<kit::Error>& error) override {
            presented.push_back(error);
            return false;
        }
        std::vector<kit::Ref<kit::Error>> presented;
    };

    void SetUp() override;
    void TearDown() override;

    // The server with one user whose client info takes the patch.
    void startServer(const nlohmann::json& clientInfoPatch = nlohmann::json::object());
    // Signs the account in to the server and has the API queue load the client info.
    void signInAndLoadClientInfo();
    // The main view with all its outlets and a suspended queue of its own, view loaded.
    kit::Ref<MainView> makeMainView();
    // A list whose tasks wait on a suspended queue of their own, with load and upload
    // prototypes.
    kit::Ref<VNTRemoteList> makeWaitingList();
    // The names of the tasks a list queued.
    static std::vector<std::string> queuedNames(const kit::Ref<VNTRemoteList>& list);
    static void drainMainRunLoop();

    ScopedTemporaryHome home_;
    std::shared_ptr<kit::MemoryKeychain> keychain_ = std::make_shared<kit::MemoryKeychain>();
    std::unique_ptr<testserver::TestServer> server_;
    // Open panels as they were shown, and the answer each gets.
    std::vector<kit::Ref<kit::SavePanel>> panels;
    kit::SavePanel::Answer panelAnswer;
    std::vector<kit::Ref<VNTTargetOperationQueue>> queues_;
};
