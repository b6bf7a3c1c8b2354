/*
 * Drives the share extension's view controller inside the test process and checks which URLs reach
 * the workspace, which alerts appear and how the extension request ends. A test builds an
 * extension around prepared item providers with makeExtension, may pick an action in its popup,
 * calls send or cancel, and then reads opened(), alerts and the request's state. The URL opener
 * and the alert answers are shared by the whole process, so the fixture installs them before each
 * of its tests and clears them afterwards. Building a URL from a path is checked on its own,
 * without the fixture.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ShareExtension/VNTShareExtensionViewController.h"
#include "appkit/Alert.h"
#include "appkit/Application.h"
#include "appkit/Event.h"
#include "appkit/Window.h"
#include "foundation/DispatchQueue.h"
#include "foundation/RunLoop.h"
#include "services/ExtensionItem.h"
#include "services/Workspace.h"

namespace {

using Providers = std::vector<kit::Ref<kit::ItemProvider>>;

// A shared file as the system hands it over: its file URL, answered from another thread.
kit::Ref<kit::ItemProvider> fileProvider(const std::string& path) {
    auto provider = kit::make<kit::ItemProvider>();
    provider->registerItemForTypeIdentifier(kit::kUTTypeFileURL, [path](kit::ItemProvider::Completion completion) {
        // The answer comes from a global queue, while the tests read opened() straight after send.
        // They therefore also require that send does not return before the loads it started have
        // answered.
        kit::DispatchQueue::global().async(
            [path, completion] { completion(kit::URL::fileURLWithPath(path), nullptr); });
    });
    return provider;
}

// An item of one type whose load answers the value (or fails with the error); counts loads.
kit::Ref<kit::ItemProvider> provider(const std::string& type, std::any value, kit::Ref<kit::Error> error = nullptr,
                                     std::shared_ptr<std::atomic<int>> loads = nullptr) {
    auto provider = kit::make<kit::ItemProvider>();
    provider->registerItemForTypeIdentifier(type, [value, error, loads](kit::ItemProvider::Completion completion) {
        if (loads) {
            ++*loads;
        }
        // Answers at once on the calling thread. With an error the value is left empty, so the
        // receiver gets one or the other.
        completion(error ? std::any() : value, error);
    });
    return provider;
}

std::vector<std::uint8_t> bytes(const std::string& text) { return {text.begin(), text.end()}; }

class ShareExtensionTest : public testing::Test {
protected:
    void SetUp() override {
        VNTShareExtensionViewController::registerNib(kit::Bundle::mainBundle());
        // Reports success without starting an application. The tests read the workspace's own list
        // of opened URLs, not this callback.
        kit::Workspace::sharedWorkspace()->setURLOpener([](const kit::URL&) { return true; });
        // The workspace is shared, so its list may already hold URLs from earlier tests. If it
        // holds 4 now, opened() starts at index 4.
        openedBefore_ = kit::Workspace::sharedWorkspace()->openedURLs().size();
        // Answers each alert immediately, so no test waits for a user, and keeps both texts for
        // comparison. The callback captures the fixture and must be removed before the fixture is
        // destroyed.
        kit::Alert::setAnswerProvider([this](const kit::Ref<kit::Alert>& alert) -> std::optional<kit::ModalResponse> {
            alerts.push_back(alert->messageText() + " / " + alert->informativeText());
            return kit::ModalResponse(1000);
        });
    }
    void TearDown() override {
        for (const auto& window : kit::Window::windows()) {
            window->orderOut();
        }
        // Queued work runs here while the alert callback and the URL opener are still set;
        // clearing them first would let late work run without them.
        drain();
        kit::Alert::setAnswerProvider(nullptr);
        kit::Workspace::sharedWorkspace()->setURLOpener(nullptr);
        kit::Application::setShared(nullptr);
    }
    static void drain() {
        // Goes on as long as drain() returns true, since one piece of work may queue the next, but
        // stops after 100 passes so that endless requeuing cannot hang the tests.
        for (int pass = 0; pass < 100 && kit::RunLoop::current()->drain(); ++pass) {
        }
    }

    // The extension as the share sheet makes it for one shared item holding the attachments.
    kit::Ref<VNTShareExtensionViewController> makeExtension(Providers attachments) {
        auto item = kit::make<kit::ExtensionItem>();
        item->setAttachments(std::move(attachments));
        // Each call replaces request, so a test that makes several extensions checks the request
        // of the latest one.
        request = kit::make<kit::ExtensionContext>(std::vector<kit::Ref<kit::ExtensionItem>>{item});
        auto extension = kit::make<VNTShareExtensionViewController>();
        extension->setExtensionContext(request);
        extension->loadViewIfNeeded();
        return extension;
    }
    static void choose(const kit::Ref<VNTShareExtensionViewController>& extension, const std::string& title) {
        extension->actionPopup()->selectItemWithTitle(title);
    }
    std::vector<std::string> opened() const {
        auto all = kit::Workspace::sharedWorkspace()->openedURLs();
        std::vector<std::string> texts;
        for (auto url = all.begin() + static_cast<long>(openedBefore_); url != all.end(); ++url) {
            texts.push_back(url->absoluteString());
        }
        return texts;
    }

    kit::Ref<kit::ExtensionContext> request;
    std::vector<std::string> alerts;

private:
    std::size_t openedBefore_ = 0;
};

TEST(ShareExtensionURL, EveryFileNameArrivesIntactAndCannotChangeTheURL) {
    struct Case {
        const char* path;
        const char* encoded;  // after "vantora://linkfile"
    };
    // Letters, digits, "-", ".", "_", "~", "/" and ":" stay as they are; the other characters here
    // become a percent sign and two hex digits for each UTF-8 byte, so é gives %C3%A9. A percent
    // sign is escaped as well: "100%20.txt" becomes "100%2520.txt" and decodes to the literal
    // name, not to one with a space.
    const Case cases[] = {
        {"/Users/me/Q3 report.pdf", "/Users/me/Q3%20report.pdf"},
        {"/tmp/#1.txt", "/tmp/%231.txt"},
        {"/tmp/100%.txt", "/tmp/100%25.txt"},
        {"/tmp/100%20.txt", "/tmp/100%2520.txt"},
        {"/tmp/Café Ünïcødé.pdf", "/tmp/Caf%C3%A9%20%C3%9Cn%C3%AFc%C3%B8d%C3%A9.pdf"},
        {"/tmp/日本.txt", "/tmp/%E6%97%A5%E6%9C%AC.txt"},
        {"/tmp/a&file=/etc/passwd", "/tmp/a%26file%3D/etc/passwd"},
        {"/tmp/a?b=c", "/tmp/a%3Fb%3Dc"},
        {"/tmp/a+b;c,d", "/tmp/a%2Bb%3Bc%2Cd"},
        {"/tmp/-rf", "/tmp/-rf"},
        {"/tmp/--help", "/tmp/--help"},
        {"/tmp/x:y@z", "/tmp/x:y%40z"},
        {"/tmp/it's (1) [2] {3} $4 !5 *6", "/tmp/it%27s%20%281%29%20%5B2%5D%20%7B3%7D%20%244%20%215%20%2A6"},
        {"/tmp/tab\tnew\nline", "/tmp/tab%09new%0Aline"},
        {"/tmp/back\\slash \"quoted\" <a|b>", "/tmp/back%5Cslash%20%22quoted%22%20%3Ca%7Cb%3E"},
        {"/tmp/a.b_c~d", "/tmp/a.b_c~d"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        auto url = VNTShareExtensionViewController::URLForFile("vantora://linkfile", c.path);
        // The checks below dereference the URL, so a null result has to end the test here.
        ASSERT_TRUE(url);
        EXPECT_EQ(url->absoluteString(), std::string("vantora://linkfile") + c.encoded);
        // Read back as a URL, the file's path is all there is: no query, no fragment.
        EXPECT_EQ(url->scheme(), "vantora");
        // The path's leading slash is what ends the host. With a relative path the first part of
        // the name would run into "linkfile".
        EXPECT_EQ(url->host(), "linkfile");
        EXPECT_EQ(url->path(), c.path);
        EXPECT_FALSE(url->query());
        EXPECT_FALSE(url->fragment());
    }
}

TEST_F(ShareExtensionTest, SendOpensInitThenOneURLPerFileInOrderAndCompletes) {
    struct Case {
        const char* title;
        const char* prefix;
    };
    for (const Case& c : {Case{"Message", "vantora://message"}, Case{"File link", "vantora://linkfile"}}) {
        SCOPED_TRACE(c.title);
        // The names are deliberately not in alphabetical order, so sorting the files instead of
        // keeping the attachment order would fail the comparison.
        auto extension = makeExtension({fileProvider("/home/me/b.pdf"), fileProvider("/home/me/a b.pdf"),
                                        fileProvider("/home/me/c#.pdf")});
        choose(extension, c.title);
        // Both rounds add to the same list. The second starts with the 4 URLs of the first, which
        // are cut off before comparing.
        const auto before = opened().size();
        extension->send(nullptr);
        auto urls = opened();
        urls.erase(urls.begin(), urls.begin() + static_cast<long>(before));
        const std::string prefix = c.prefix;
        EXPECT_EQ(urls, (std::vector<std::string>{"vantora://init", prefix + "/home/me/b.pdf",
                                                  prefix + "/home/me/a%20b.pdf", prefix + "/home/me/c%23.pdf"}));
        EXPECT_EQ(request->state(), kit::ExtensionContext::State::Completed);
        // A completed request hands the host one item without attachments.
        ASSERT_EQ(request->returnedItems().size(), 1u);
        EXPECT_TRUE(request->returnedItems()[0]->attachments().empty());
        EXPECT_TRUE(alerts.empty());
    }
}

TEST_F(ShareExtensionTest, ItemsOfOtherKindsAreLoadedByTheirURLOrSkipped) {
    auto extension = makeExtension({
        provider("public.png", bytes("file:///home/me/shot%201.png")),  // an image handed over as URL bytes
        provider("public.plain-text", std::string("just text")),        // no supported type: skipped
        provider("public.mpeg-4", kit::URL::fileURLWithPath("/home/me/clip.mp4")),
        provider("public.jpeg", std::string("an image object")),  // no URL: nothing to hand over
    });
    // No action is chosen, so the popup's initial "File link" applies. The URL bytes are decoded
    // to a path and encoded again, which is why the space arrives as %20 and not as %2520.
    extension->send(nullptr);
    EXPECT_EQ(opened(), (std::vector<std::string>{"vantora://init", "vantora://linkfile/home/me/shot%201.png",
                                                  "vantora://linkfile/home/me/clip.mp4"}));
    EXPECT_EQ(request->state(), kit::ExtensionContext::State::Completed);
    EXPECT_TRUE(alerts.empty());
}

TEST_F(ShareExtensionTest, AFileURLIsPreferredToAnImageOfTheSameItem) {
    auto both = kit::make<kit::ItemProvider>();
    // The image is registered first, so taking simply the first registered type would pick the
    // preview and fail.
    both->registerItemForTypeIdentifier("public.png", [](kit::ItemProvider::Completion completion) {
        completion(kit::URL::fileURLWithPath("/home/me/preview.png"), nullptr);
    });
    both->registerItemForTypeIdentifier(kit::kUTTypeFileURL, [](kit::ItemProvider::Completion completion) {
        completion(kit::URL::fileURLWithPath("/home/me/original.heic"), nullptr);
    });
    makeExtension({both})->send(nullptr);
    EXPECT_EQ(opened(), (std::vector<std::string>{"vantora://init", "vantora://linkfile/home/me/original.heic"}));
}

TEST_F(ShareExtensionTest, AFailedAttachmentIsShownAndLeavesTheSheetOpen) {
    auto failure = kit::Error::make(kit::kCocoaErrorDomain, 260,
                                    {{kit::kLocalizedFailureKey, std::string("The file couldn’t be opened.")},
                                     {kit::kLocalizedFailureReasonErrorKey, std::string("It was moved away.")}});
    auto thirdLoads = std::make_shared<std::atomic<int>>(0);
    auto extension = makeExtension({
        fileProvider("/home/me/one.pdf"),
        provider(kit::kUTTypeFileURL, std::any(), failure),
        provider(kit::kUTTypeFileURL, kit::URL::fileURLWithPath("/home/me/three.pdf"), nullptr, thirdLoads),
    });
    extension->send(nullptr);
    drain();
    const std::vector<std::string> firstPass = {"vantora://init", "vantora://linkfile/home/me/one.pdf"};
    EXPECT_EQ(opened(), firstPass);
    // The message comes from the error's failure text and the informative text from its failure
    // reason.
    EXPECT_EQ(alerts, std::vector<std::string>{"The file couldn’t be opened. / It was moved away."});
    // Attachments are loaded one after the other, and a failure stops the pass: the third is not
    // even asked for its item.
    EXPECT_EQ(thirdLoads->load(), 0);
    // The request must stay open, or the user could neither try again nor cancel.
    EXPECT_EQ(request->state(), kit::ExtensionContext::State::Open);

    // Sending again goes through all attachments again; then the user gives up.
    extension->send(nullptr);
    // Nothing is remembered between passes: init and one.pdf are opened again, making 2 + 2 = 4
    // URLs, and the same failure raises a second alert.
    EXPECT_EQ(opened().size(), 4u);
    EXPECT_EQ(alerts.size(), 2u);
    extension->cancel(nullptr);
    EXPECT_EQ(request->state(), kit::ExtensionContext::State::Cancelled);
}

TEST_F(ShareExtensionTest, CancelEndsTheRequestAsCancelledByTheUserAndOpensNothing) {
    auto extension = makeExtension({fileProvider("/home/me/a.pdf")});
    bool hostHeard = false;
    request->setEndHandler([&](const kit::Ref<kit::ExtensionContext>&) { hostHeard = true; });
    extension->cancel(nullptr);
    EXPECT_EQ(request->state(), kit::ExtensionContext::State::Cancelled);
    ASSERT_TRUE(request->cancellationError());
    EXPECT_EQ(request->cancellationError()->domain(), "NSCocoaErrorDomain");
    EXPECT_EQ(request->cancellationError()->code(), 3072);
    EXPECT_TRUE(request->cancellationError()->userInfo().empty());
    EXPECT_TRUE(opened().empty());
    // The host's end handler may be waiting on the run loop, so its flag is checked only after
    // draining.
    drain();
    EXPECT_TRUE(hostHeard);

    // The request has ended: a later Send opens its URLs but cannot end it a second time.
    extension->send(nullptr);
    EXPECT_EQ(request->state(), kit::ExtensionContext::State::Cancelled);
}

TEST_F(ShareExtensionTest, ReturnSendsFromTheShownSheet) {
    auto extension = makeExtension({fileProvider("/home/me/a.pdf")});
    // The Return key is handled by a window through its default button, so this test needs a real
    // one around the extension.
    auto window = kit::Window::windowWithContentViewController(extension);
    window->makeKeyAndOrderFront();
    EXPECT_EQ(extension->sendButton()->bezelStyle(), kit::kBezelStyleRounded);
    EXPECT_EQ(window->defaultButtonCell(), extension->sendButton()->buttonCell());
    // "File link" stands first and is therefore the action used when the user picks nothing.
    EXPECT_EQ(extension->actionPopup()->itemTitles(), (std::vector<std::string>{"File link", "Message"}));

    // The event enters at the window and send is not called directly, so the window's default
    // button has to be wired to the controller for any URL to appear.
    window->sendEvent(kit::Event::keyEvent(kit::EventType::KeyDown, window, {"\r", "", kit::kKeyCodeReturn, 0, false}));
    EXPECT_EQ(opened(), (std::vector<std::string>{"vantora://init", "vantora://linkfile/home/me/a.pdf"}));
    EXPECT_EQ(request->state(), kit::ExtensionContext::State::Completed);
}

TEST_F(ShareExtensionTest, AChoiceTheExtensionDoesNotKnowEndsTheProcess) {
    // This style starts the test binary afresh for the child instead of only forking, which
    // matters when the process already has other threads, such as those of the dispatch queues.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto extension = makeExtension({fileProvider("/home/me/a.pdf")});
    // Renaming an existing item gives the popup a selectable title that the controller has no URL
    // prefix for.
    extension->actionPopup()->itemAtIndex(0)->setTitle("Print");
    choose(extension, "Print");
    // The statement runs in a child process. Only the child exits with status 1; the extension and
    // the request in this process stay as they were.
    EXPECT_EXIT(extension->send(nullptr), testing::ExitedWithCode(1), "");
    EXPECT_TRUE(opened().empty());
    EXPECT_EQ(request->state(), kit::ExtensionContext::State::Open);
}

}  // namespace
