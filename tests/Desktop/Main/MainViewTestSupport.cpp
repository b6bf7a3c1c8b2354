/*
 * Prepares the process-wide state that the main view tests depend on, and builds views and lists
 * whose queues are suspended. Tasks added to them stay queued, so a test can inspect them before
 * anything runs. Setup installs the keychain, account, formats, API and panel answers; teardown
 * finishes the queues first and removes those shared pieces afterwards. Tests that need client
 * info start the server before they sign in.
 */
#include "MainViewTestSupport.h"

#include "Common/API/VNTApi.h"
#include "Common/API/VNTApiOperationQueue.h"
#include "Common/Target/Application/VNTCommonApplication.h"
#include "Framework/RemoteList/VNTRemoteListLoadOperation.h"
#include "appkit/Application.h"
#include "appkit/Window.h"
#include "foundation/RunLoop.h"

namespace {

// A row of a file that is being uploaded.
class FileRow : public VNTRemoteListItem {
public:
    explicit FileRow(std::string name) : name_(std::move(name)) {}
    // The prefix makes the ID differ from the name: a.txt gets the ID local:a.txt. Two files of
    // the same name would get the same ID.
    std::string remoteItemID() const override { return "local:" + name_; }
    std::string remoteItemName() const override { return name_; }
    std::uint64_t remoteItemSize() const override { return 0; }

private:
    std::string name_;
};

}  // namespace

// The base class runs first and may already have set an item. A row is made only when there is
// none, and a missing local URL gives it an empty name.
void RowOnlyUpload::setupAPI() {
    VNTRemoteListUploadOperation::setupAPI();
    if (!item()) {
        auto url = localURL();
        setItem(std::make_shared<FileRow>(url ? url->lastPathComponent() : std::string()));
    }
}

// The in-memory keychain has to be in place before the account loads, or the load would go to the
// default one. The format comes next, then the API is installed.
void MainViewTest::SetUp() {
    kit::Keychain::setDefaultKeychain(keychain_);
    VNTAccount::shared()->load();
    // The format and serializers as the application installs them at launch.
    kit::make<VNTCommonApplication>()->installFormat();
    VNTApi::shared()->install();
    // The provider answers at once, so no test waits for a user. It reads panelAnswer when a panel
    // is shown, which lets a test change the answer between panels. It holds a pointer to the
    // fixture, which is why TearDown removes it.
    kit::SavePanel::setAnswerProvider([this](const kit::Ref<kit::SavePanel>& panel) {
        panels.push_back(panel);
        return std::optional<kit::SavePanel::Answer>(panelAnswer);
    });
}

// Tasks are cancelled before their queue is resumed, so that waiting ones do not begin their work.
// Resuming is still needed, because a suspended queue would not run to its end.
void MainViewTest::TearDown() {
    for (const auto& queue : queues_) {
        queue->cancelAllOperations();
        queue->setSuspended(false);
        queue->runLoopUntilFinished();
    }
    for (const auto& window : kit::Window::windows()) {
        window->orderOut();
    }
    // The shared API queue finishes while the server still runs and the keychain is still
    // installed, since its requests may use both.
    VNTApi::shared()->queue()->runLoopUntilFinished();
    drainMainRunLoop();
    kit::SavePanel::setAnswerProvider(nullptr);
    // The badge lives in the shared application's dock tile, so it is cleared before that
    // application is dropped; the next test expects to start without one.
    kit::Application::shared()->dockTile()->setBadgeLabel("");
    kit::Application::setShared(nullptr);
    if (server_) {
        server_->stop();
    }
    kit::Keychain::setDefaultKeychain(nullptr);
}

// Each call replaces the server of the call before, so a test that loops over cases stops the old
// one first. An empty patch leaves the user's client info as the server made it.
void MainViewTest::startServer(const nlohmann::json& clientInfoPatch) {
    server_ = std::make_unique<testserver::TestServer>();
    server_->addUser(kEmail, kPassword);
    if (!clientInfoPatch.empty()) {
        server_->updateClientInfo(kEmail, clientInfoPatch);
    }
    ASSERT_EQ(server_->start(), nullptr);
}

// Needs a started server, as it reads the address and key from it. The token is issued directly,
// so no login request is made; the client info then loads through the real API queue.
void MainViewTest::signInAndLoadClientInfo() {
    auto account = VNTAccount::shared();
    account->setApiUrlString(server_->baseURL(), false);
    account->setUsername(kEmail);
    account->setToken(server_->issueApiKey(kEmail));
    auto queue = VNTApi::shared()->queue();
    queue->enqueueClientInfoIfNeeded();
    queue->runLoopUntilFinished();
    // Runs what the finished tasks left on the main run loop, so views have heard of the client
    // info when this returns.
    drainMainRunLoop();
    ASSERT_TRUE(VNTApi::shared()->clientInfoLoaded());
}

// The suspended queue is set before the view loads, so the view never works with another one. It
// is also remembered in queues_, which is how TearDown finds and finishes it.
kit::Ref<MainViewTest::MainView> MainViewTest::makeMainView() {
    auto controller = kit::make<MainView>();
    auto queue = kit::make<VNTTargetOperationQueue>();
    queue->setSuspended(true);
    queues_.push_back(queue);
    controller->setOperationQueue(queue);
    // Runs inside loadViewIfNeeded() below and takes the place of an interface file. The cast to a
    // reference throws if the loader is ever used with another kind of controller.
    controller->setViewLoader([](kit::ViewController& loading) -> kit::Ref<kit::View> {
        auto& main = dynamic_cast<VNTMainViewController&>(loading);
        auto root = kit::make<kit::View>(kit::Rect{0, 0, 360, 480});
        // Adds the view to the root and returns it with its own type, so each line below can
        // create a view, place it and pass it to a typed setter in one expression.
        const auto add = [&](auto view) {
            root->addSubview(view);
            return view;
        };
        main.setFileLinksView(add(kit::make<kit::View>(kit::Rect{0, 40, 360, 400})));
        main.setTextFieldOperationMessage(add(kit::make<kit::TextField>(kit::Rect{40, 10, 200, 20})));
        main.setProgressIndicatorOperations(add(kit::make<kit::ProgressIndicator>(kit::Rect{10, 10, 16, 16})));
        main.setServerPathTextField(add(kit::make<DSClickableURLTextField>(kit::Rect{40, 440, 200, 20})));
        // The list holds pointers to member functions, which works because the five setters have
        // the same signature. The buttons share one frame, as no test here depends on where they
        // are.
        for (auto setter : {&VNTMainViewController::setButtonReload, &VNTMainViewController::setButtonUpload,
                            &VNTMainViewController::setButtonNewMessage, &VNTMainViewController::setButtonFileRequest,
                            &VNTMainViewController::setButtonShowMainMenu}) {
            (main.*setter)(add(kit::make<kit::Button>(kit::Rect{0, 0, 24, 24})));
        }
        // The interface file leaves these off until the client info is applied.
        for (const auto& button : {main.buttonUpload(), main.buttonNewMessage(), main.buttonFileRequest()}) {
            button->setEnabled(false);
        }
        return root;
    });
    controller->loadViewIfNeeded();
    return controller;
}

// The list gets a queue of its own rather than the main view's, so a test can tell which list
// received a task. The load and upload operations serve as prototypes for the tasks it queues.
kit::Ref<VNTRemoteList> MainViewTest::makeWaitingList() {
    auto queue = kit::make<VNTTargetOperationQueue>();
    queue->setSuspended(true);
    queues_.push_back(queue);
    auto list = kit::make<VNTRemoteList>();
    list->setOperationQueue(queue);
    list->setLoadOperation(kit::make<VNTRemoteListLoadOperation>());
    list->setUploadOperation(kit::make<RowOnlyUpload>());
    return list;
}

// An operation of another type, or one without a name, appears as a question mark instead of being
// skipped, so the length of the result is always the number of queued operations.
std::vector<std::string> MainViewTest::queuedNames(const kit::Ref<VNTRemoteList>& list) {
    std::vector<std::string> names;
    for (const auto& operation : list->operationQueue()->operations()) {
        auto task = std::dynamic_pointer_cast<VNTRemoteListOperation>(operation);
        names.push_back(task ? task->operationName().value_or("?") : "?");
    }
    return names;
}

// Repeats until a pass reports nothing more to do, since handled work may post further work. The
// limit of 100 passes keeps work that posts itself again from hanging a test.
void MainViewTest::drainMainRunLoop() {
    for (int pass = 0; pass < 100 && kit::RunLoop::current()->drain(); ++pass) {
    }
}
