/*
 * Sends messages through real send tasks to a test server and checks the JSON body that goes out,
 * the message read from the reply, the errors on refusal, and the notice and sound that follow. A
 * send test builds its task with sendTask(), arranges server replies or account rights first where
 * it needs them, and drives the task with run(). It then reads the outcome from the task and its
 * request, from the server's record of requests, and from the notification centre and sound log.
 * Those last two and the preferences are shared by the whole process, so the fixture resets them
 * around each test. The final test needs no server and calls the reply repair directly.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <vector>

#include "../ApiTestSupport.h"
#include "testserver/AccountDirectory.h"
#include "Common/API/Message/VNTMessageComposeOperation.h"
#include "Common/API/Message/VNTMessageJsonSerializer.h"
#include "Common/API/Message/VNTMessageSerializers.h"
#include "Common/API/NSDate+VNTFileLinksView.h"
#include "Common/Target/Preferences/VNTPreferences.h"
#include "Framework/VNTTargetOperationQueue.h"
#include "Utilities/NSError+VantoraUtils.h"
#include "foundation/Thread.h"
#include "services/Sound.h"
#include "services/UserNotificationCenter.h"

namespace {

using testserver::Endpoint;
using Addresses = std::vector<std::string>;

// The innermost error of a chain: what the failing step reported before the task wrapped it.
kit::Ref<kit::Error> innermost(kit::Ref<kit::Error> error) {
    // A null error skips the loop and comes back null, so the result needs a check before its code
    // or domain is read.
    while (error && error->underlyingError()) {
        error = error->underlyingError();
    }
    return error;
}

// The error of the chain in the domain, none when there is none.
kit::Ref<kit::Error> inDomain(kit::Ref<kit::Error> error, const std::string& domain) {
    // The walk starts at the outermost error, so if two links share the domain the outer one is
    // returned.
    for (; error; error = error->underlyingError()) {
        if (error->domain() == domain) return error;
    }
    return nullptr;
}

class MessageSendTest : public ApiServerTest {
protected:
    // The base class goes first here and last in TearDown(), so the fixture's own state is changed
    // only while the base set-up is in place.
    void SetUp() override {
        ApiServerTest::SetUp();
        VNTInstallMessageSerializers();
        // Notices still appear in deliveredNotifications() with desktop delivery off, which is
        // what the tests read.
        center()->setDesktopDeliveryEnabled(false);
        center()->removeAllDeliveredNotifications();
        kit::Sound::clearPlayedSounds();
        // Read before the next line overwrites it; the other way round TearDown() would restore
        // true whatever the preference had been.
        showNotifications_ = VNTPreferences::shared()->showNotifications();
        VNTPreferences::shared()->setShowNotifications(true);
        startServer();
        signIn();
    }
    void TearDown() override {
        VNTPreferences::shared()->setShowNotifications(showNotifications_);
        center()->removeAllDeliveredNotifications();
        kit::Sound::clearPlayedSounds();
        ApiServerTest::TearDown();
    }

    static kit::Ref<kit::UserNotificationCenter> center() {
        return kit::UserNotificationCenter::defaultUserNotificationCenter();
    }

    // A send task as the composer makes it: the request is the task's one request.
    static kit::Ref<VNTMessageComposeOperation> sendTask(const VNTMessageSettings& settings,
                                                         VNTMessageAttachmentsFunc attachments = {},
                                                         const Addresses& to = {"bob@example.com"}) {
        // Several expectations repeat these literals: the body test compares the Cc address, and
        // the notice and reply tests look for "Quarterly" and "See the files.". Change them
        // together. The Bcc list is left empty on purpose, since the body must still carry it as
        // an empty array.
        auto request = VNTMessageCompose::newMessageWithRecipients(to, {"cc@example.com"}, {}, "Quarterly",
                                                                   "See the files.", std::move(attachments),
                                                                   settings);
        auto task = kit::make<VNTMessageComposeOperation>();
        // The same request object is given to the task twice: here as the message operation, which
        // tests read back through messageOperation(), and below as one of the task's operations.
        task->setMessageOperation(request);
        task->addOperation(request);
        return task;
    }

    template <class Task>
    kit::Ref<Task> run(kit::Ref<Task> task) {
        // Each call gets a fresh queue, so no task waits behind an earlier one. Draining the main
        // run loop comes after the queue has finished, so that work the task left for the main
        // thread is done before a test looks at notices or sounds.
        auto queue = kit::make<VNTTargetOperationQueue>();
        queue->addOperation(task);
        queue->runLoopUntilFinished();
        drainMainRunLoop();
        return task;
    }

    // The "message" object of the one message body the server received.
    nlohmann::json sentBody() {
        auto sends = server().requests(Endpoint::MessageSend);
        // The checks in this helper are EXPECT because gtest's ASSERT macros return without a
        // value and can't be used in a function that returns one. The early return below keeps
        // back() off an empty vector.
        EXPECT_EQ(sends.size(), 1u);
        if (sends.empty()) return nullptr;
        // With exceptions off, malformed JSON becomes a discarded value instead of a throw, so the
        // check below can report the raw body.
        auto body = nlohmann::json::parse(sends.back().body, nullptr, false);
        EXPECT_TRUE(body.is_object() && body.size() == 1 && body.contains("message")) << sends.back().body;
        return body.value("message", nlohmann::json());
    }

    // Overwritten in SetUp(). gtest runs TearDown() even when SetUp() ends early with a failure,
    // and then this default is what gets written back.
    bool showNotifications_ = true;
};

TEST_F(MessageSendTest, TheBodyCarriesTheMessageAndOnlyTheSettingsItHolds) {
    const auto expiry = std::chrono::system_clock::now() + std::chrono::hours(24 * 10);
    // A case that leaves attachments out passes an empty callback, and its expected body has no
    // "attachments" key at all.
    struct Case {
        const char* what;
        VNTMessageSettings settings;
        nlohmann::json options;  // the optional keys expected in the body
        VNTMessageAttachmentsFunc attachments = {};
    };
    VNTMessageSettings full;
    VantoraCommon::setComposingMessageExpireDate(full, expiry);
    VantoraCommon::setMessageExpiresAfter(full, 3);
    VantoraCommon::setMessageBccMyself(full, false);
    VantoraCommon::setMessagePrivateMessage(full, true);
    VantoraCommon::setMessageAuthorization(full, 2);
    VNTMessageSettings bccOnly;
    // False is used because it shows that being set, not being true, decides whether the key is
    // sent.
    VantoraCommon::setMessageBccMyself(bccOnly, false);
    // Entries of the settings under the names of the message's own fields are replaced.
    VNTMessageSettings stale;
    VantoraCommon::setMessageSubject(stale, "old subject");
    VantoraCommon::setMessageRecipients(stale, {"old@example.com"});
    // The last two cases mark a difference to keep: a callback that returns null JSON leaves
    // "attachments" out, while one that returns an empty array sends "attachments": [].
    const std::vector<Case> cases = {
        {"no settings", {}, nlohmann::json::object()},
        {"a copy-to-myself of false that is set is sent", bccOnly, {{"bcc_myself", false}}},
        {"every setting",
         full,
         {{"expires_at", VNTFileLinksView::stringWithApiDate(expiry)},
          {"expires_after", 3},
          {"bcc_myself", false},
          {"private_message", true},
          {"authorization", 2}}},
        {"stale entries", stale, nlohmann::json::object()},
        {"a callback without a list (its composer is gone) gives no attachments", {}, nlohmann::json::object(),
         [] { return nlohmann::json(); }},
        {"an empty selection", {}, {{"attachments", nlohmann::json::array()}},
         [] { return nlohmann::json::array(); }},
    };
    for (const auto& c : cases) {
        // sentBody() expects exactly one recorded send, so the second case would fail without
        // this.
        server().clearRecords();
        auto task = run(sendTask(c.settings, c.attachments));
        ASSERT_FALSE(task->error()) << c.what << ": " << VantoraUtils::whatNearestOrDefault(task->error());
        // These keys go out whatever the settings hold. Note that send_email is the string "true",
        // not a JSON boolean, and the comparison tells the two apart.
        nlohmann::json expected = {{"recipients", {"bob@example.com"}},
                                   {"cc", {"cc@example.com"}},
                                   {"bcc", nlohmann::json::array()},
                                   {"subject", "Quarterly"},
                                   {"message", "See the files."},
                                   {"send_email", "true"}};
        // Adds the case's optional keys to the fixed ones. The whole objects are then compared, so
        // an unexpected extra key fails just as a missing one does.
        expected.update(c.options);
        EXPECT_EQ(sentBody(), expected) << c.what;
        auto sends = server().requests(Endpoint::MessageSend);
        ASSERT_EQ(sends.size(), 1u);
        EXPECT_EQ(sends[0].status, 200) << c.what;
        EXPECT_EQ(sends[0].header("Content-Type"), "application/json; charset=utf-8");
        EXPECT_FALSE(sends[0].hasQueryParameter("api_key"));
    }
}

TEST_F(MessageSendTest, ASentMessageIsTheServersReplyOverTheLocalValues) {
    auto file = server().addAttachment(kEmail, "message", "report.pdf", "%PDF-1.4");
    auto task = run(sendTask({}, [&] { return nlohmann::json::array({file.id}); }));
    ASSERT_FALSE(task->error()) << VantoraUtils::whatNearestOrDefault(task->error());
    EXPECT_EQ(sentBody()["attachments"], nlohmann::json::array({file.id}));

    auto message = std::dynamic_pointer_cast<VNTMessage>(task->resultingObject());
    ASSERT_TRUE(message);
    // Compares the pointers: the task passes on its request's own result, not an equal copy.
    EXPECT_EQ(message, task->messageOperation()->result());
    auto stored = server().sentMessages(kEmail);
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(message->ID(), stored[0]["id"]);
    EXPECT_EQ(message->sender(), kEmail);
    EXPECT_EQ(message->subject(), "Quarterly");
    // The server added the sender (copy to myself by default); the model takes it out again.
    EXPECT_EQ(message->recipients(), Addresses{"bob@example.com"});
    EXPECT_TRUE(message->bcc_myself());
    EXPECT_EQ(message->ccs(), Addresses{"cc@example.com"});
    ASSERT_EQ(message->attachments().size(), 1u);
    EXPECT_EQ(message->attachments()[0]->attachmentId(), file.id);
    // The uploaded content "%PDF-1.4" is 8 bytes long.
    EXPECT_EQ(message->size(), 8);
    ASSERT_TRUE(message->url());
    ASSERT_TRUE(message->created_at());
    // No authorization level was set for this send, so the 3 does not echo a local setting.
    EXPECT_EQ(message->authorization(), 3u);
}

TEST_F(MessageSendTest, TheAttachmentIdsAreAskedForWhenTheBodyIsBuilt) {
    // The callback runs off the main thread, as checked below, while the test fills the list on
    // the main thread. The lock guards the list, and the counter and flag are atomic for the same
    // reason.
    std::mutex mutex;
    std::vector<std::string> selected;
    std::atomic<int> calls{0};
    std::atomic<bool> calledOnMainThread{false};
    auto task = sendTask({}, [&] {
        ++calls;
        calledOnMainThread = kit::Thread::isMainThread();
        std::lock_guard lock(mutex);
        return nlohmann::json(selected);
    });
    // Making the request and the task must not call the callback yet; otherwise the file added
    // below would be missed.
    EXPECT_EQ(calls, 0);
    // A file picked after the request was made is part of the message.
    auto file = server().addAttachment(kEmail, "message", "late.txt", "late");
    {
        // The inner scope releases the lock before run(). Held any longer, it would block the
        // callback while this thread waits for the queue, and neither could go on.
        std::lock_guard lock(mutex);
        selected.push_back(file.id);
    }
    run(task);
    ASSERT_FALSE(task->error()) << VantoraUtils::whatNearestOrDefault(task->error());
    // One send asks for the selection exactly once, so the body can't mix two different answers.
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(calledOnMainThread);
    EXPECT_EQ(sentBody()["attachments"], nlohmann::json::array({file.id}));
}

TEST_F(MessageSendTest, AForbiddenSettingIsRefusedBeforeAnythingIsSent) {
    struct Case {
        const char* what;
        nlohmann::json rights;  // client-info keys changed for the account
        std::function<void(VNTMessageSettings&)> set;
        long code;
    };
    const auto never = nlohmann::json(false);
    // The first case takes away both messaging and level 0 and expects 1200, not 1206, so the
    // general right is checked before the level. Values such as 0 and false are refused too:
    // setting the entry is enough. The codes don't follow the level numbers, as level 4 gives 1209
    // and level 2 gives 1210. The last case sets its right to null instead of false and is still
    // refused.
    const std::vector<Case> cases = {
        {"messages disabled win over a level", {{"can_use_messages", never}, {"message_can_use_anyone", never}},
         [](auto& s) { VantoraCommon::setMessageAuthorization(s, 0); }, 1200},
        {"expiry", {{"message_can_change_expiration", never}},
         [](auto& s) { VantoraCommon::setComposingMessageExpireDate(s, std::chrono::system_clock::now()); }, 1201},
        {"downloads", {{"message_can_change_expires_after", never}},
         [](auto& s) { VantoraCommon::setMessageExpiresAfter(s, 0); }, 1202},
        {"privacy", {{"message_can_change_private_message", never}},
         [](auto& s) { VantoraCommon::setMessagePrivateMessage(s, false); }, 1203},
        {"copy to myself", {{"message_can_change_bcc_myself", never}},
         [](auto& s) { VantoraCommon::setMessageBccMyself(s, true); }, 1204},
        {"level 0", {{"message_can_use_anyone", never}}, [](auto& s) { VantoraCommon::setMessageAuthorization(s, 0); },
         1206},
        {"level 1", {{"message_can_use_anyone_with_auth", never}},
         [](auto& s) { VantoraCommon::setMessageAuthorization(s, 1); }, 1207},
        {"level 3", {{"message_can_use_specified_recipients", never}},
         [](auto& s) { VantoraCommon::setMessageAuthorization(s, 3); }, 1208},
        {"level 4", {{"message_can_use_specified_recipients_and_domains", never}},
         [](auto& s) { VantoraCommon::setMessageAuthorization(s, 4); }, 1209},
        {"level 2 needs its own right", {{"message_can_use_specified_recipients_and_local", nullptr}},
         [](auto& s) { VantoraCommon::setMessageAuthorization(s, 2); }, 1210},
    };
    for (const auto& c : cases) {
        // Puts the default rights back before the case changes its own. Otherwise the first case's
        // ban on messages would carry over, and the later cases would report 1200 instead of their
        // own codes.
        server().setClientInfo(kEmail, testserver::AccountDirectory::defaultClientInfo());
        server().updateClientInfo(kEmail, c.rights);
        VNTApi::shared()->logOut();  // the next request loads the changed rights
        VNTMessageSettings settings;
        c.set(settings);
        // First with the client info still to load (the request refuses when it is framed),
        // then with it loaded (the task refuses before it queues the request).
        for (int attempt = 0; attempt < 2; ++attempt) {
            auto task = run(sendTask(settings));
            ASSERT_TRUE(task->error()) << c.what;
            // The refusal may arrive wrapped by the task, so the code is read from the innermost
            // error, which lets both attempts be checked the same way.
            auto cause = innermost(task->error());
            EXPECT_EQ(cause->domain(), VNTErrorDomain) << c.what;
            EXPECT_EQ(cause->code(), c.code) << c.what;
            const auto registered = VantoraUtils::defaultDomainErrorForCode(c.code);
            EXPECT_EQ(VantoraUtils::whyNearest(cause), VantoraUtils::whyNearest(registered)) << c.what;
            EXPECT_FALSE(task->resultingObject()) << c.what;
            // Holds after the refused first attempt as well, which is what makes the second
            // attempt start with the client info loaded.
            EXPECT_TRUE(VNTApi::shared()->clientInfoLoaded()) << c.what;
        }
        // The records are not cleared between cases, so this covers both attempts of this case and
        // those of the cases before it.
        EXPECT_EQ(server().requestCount(Endpoint::MessageSend), 0u) << c.what;
    }
    EXPECT_TRUE(center()->deliveredNotifications().empty());
    EXPECT_TRUE(kit::Sound::playedSounds().empty());
}

TEST_F(MessageSendTest, AServerErrorFailsTheTaskWithTheServersTextAndNoNotice) {
    // Only one request is made to fail, so the retry further down gets the server's normal reply.
    server().failNext(1, 422, R"({"error":"Recipient bob@example.com is not allowed"})", Endpoint::MessageSend);
    auto task = run(sendTask({}));
    ASSERT_TRUE(task->error());
    auto http = inDomain(task->error(), VNTHttpErrorDomain);
    ASSERT_TRUE(http);
    EXPECT_EQ(http->code(), 422);
    EXPECT_EQ(VantoraUtils::whyNearest(task->error()), "Recipient bob@example.com is not allowed");
    EXPECT_FALSE(task->messageOperation()->result());
    EXPECT_TRUE(center()->deliveredNotifications().empty());
    EXPECT_TRUE(kit::Sound::playedSounds().empty());

    // The retry sends the same message again, with its settings and its notice.
    auto retry = std::dynamic_pointer_cast<VNTMessageComposeOperation>(task->copyForRetry());
    ASSERT_TRUE(retry);
    ASSERT_TRUE(retry->messageOperation());
    // The copy must have a request of its own, as the first one has already run and failed.
    EXPECT_NE(retry->messageOperation(), task->messageOperation());
    run(retry);
    ASSERT_FALSE(retry->error()) << VantoraUtils::whatNearestOrDefault(retry->error());
    // The records were not cleared, so index 0 is the failed send and the last entry is the retry.
    // Equal bodies show that nothing of the message was lost in the copy.
    EXPECT_EQ(server().requests(Endpoint::MessageSend).back().body, server().requests(Endpoint::MessageSend)[0].body);
    auto delivered = center()->deliveredNotifications();
    // Exactly one notice: it belongs to the retry, since the failed send left none.
    ASSERT_EQ(delivered.size(), 1u);
    EXPECT_EQ(delivered[0]->subtitle(), "Quarterly");
}

TEST_F(MessageSendTest, ASuccessfulSendDeliversASilentNoticeAndPlaysTheSentSoundWhenWanted) {
    for (bool wanted : {true, false}) {
        // Cleared on each pass; otherwise the notice and sound of the first pass would still be
        // there when the second expects none.
        center()->removeAllDeliveredNotifications();
        kit::Sound::clearPlayedSounds();
        VNTPreferences::shared()->setShowNotifications(wanted);
        auto task = run(sendTask({}));
        ASSERT_FALSE(task->error());
        auto delivered = center()->deliveredNotifications();
        if (!wanted) {
            EXPECT_TRUE(delivered.empty());
            EXPECT_TRUE(kit::Sound::playedSounds().empty());
            continue;
        }
        ASSERT_EQ(delivered.size(), 1u);
        EXPECT_EQ(delivered[0]->title(), "Message has been sent");
        EXPECT_EQ(delivered[0]->subtitle(), "Quarterly");
        EXPECT_EQ(delivered[0]->informativeText(), "See the files.");
        // The notice itself names no sound. The sound is played separately through kit::Sound, so
        // a sound on the notice would be a second one.
        EXPECT_FALSE(delivered[0]->soundName());
        EXPECT_EQ(kit::Sound::playedSounds(), std::vector<std::string>{"Mail Sent.aiff"});
    }
}

TEST_F(MessageSendTest, ARepliedMessageIsReadWithItsEscapedQuotesRepaired) {
    // failNext() also serves to script a successful reply. In the raw string the backslash stands
    // before &quot;, which is not a valid JSON escape, so the reply can be parsed only after the
    // repair. The repair drops the backslash but leaves the entity undecoded, which is why the
    // subject below still contains &quot;.
    server().failNext(1, 200, R"({"message":{"id":"m-9","subject":"Say \&quot;hi\&quot;","sender":"ann@example.com"}})",
                      Endpoint::MessageSend);
    auto task = run(sendTask({}));
    ASSERT_FALSE(task->error()) << VantoraUtils::whatNearestOrDefault(task->error());
    auto message = task->messageOperation()->result();
    ASSERT_TRUE(message);
    EXPECT_EQ(message->ID(), "m-9");
    EXPECT_EQ(message->subject(), "Say &quot;hi&quot;");
    EXPECT_EQ(message->sender(), "ann@example.com");
    // The scripted reply has neither a date nor a message text, yet both are present: fields the
    // reply leaves out are not blank in the result.
    EXPECT_TRUE(message->created_at());
    EXPECT_EQ(message->message(), "See the files.");
    // The local Cc stands under a key the model does not read.
    EXPECT_TRUE(message->ccs().empty());
}

TEST_F(MessageSendTest, ASuccessStatusWithoutASentMessageIsAFailureWithoutNotice) {
    struct Case {
        const char* what;
        std::string reply;
        bool unconfirmed;  // the error says so; an empty body may already fail its content check
    };
    // Every reply here comes with status 200, so the status alone must not count as success. The
    // second reply holds the byte 0xFF, which can't occur in UTF-8.
    const std::vector<Case> cases = {
        {"no message", R"({"status":"ok"})", true},
        {"not UTF-8", "{\"message\":{\"id\":\"m-\xff\"}}", true},
        {"a message that is no object", R"({"message":"sent"})", true},
        {"an empty body", "", false},
    };
    for (const auto& c : cases) {
        server().failNext(1, 200, c.reply, Endpoint::MessageSend);
        auto task = run(sendTask({}));
        ASSERT_TRUE(task->error()) << c.what;
        if (c.unconfirmed) {
            EXPECT_EQ(VantoraUtils::whatNearestOrDefault(innermost(task->error())),
                      "The server did not confirm the message.")
                << c.what;
        }
        EXPECT_FALSE(task->messageOperation()->result()) << c.what;
        EXPECT_FALSE(task->resultingObject()) << c.what;
    }
    // Checked once after the loop: nothing is cleared between the cases, so a notice or sound from
    // any of them would show up here.
    EXPECT_TRUE(center()->deliveredNotifications().empty());
    EXPECT_TRUE(kit::Sound::playedSounds().empty());
}

TEST(MessageJsonSerializerTest, OnlyTheBackslashBeforeAQuoteEntityGoes) {
    struct Case {
        std::string reply;
        std::string repaired;
    };
    // Mind the two kinds of literal. In the raw strings each backslash counts, so the second case
    // has two before &quot; and keeps one. The fourth is an ordinary literal with a single real
    // backslash, which goes, while the two bytes of the accented letter stay. In the last, 0xC3
    // opens a two-byte sequence but "(" can't continue it, so the input is not UTF-8 and the
    // result is an empty string.
    const std::vector<Case> cases = {
        {R"(a\&quot;b)", R"(a&quot;b)"},
        {R"(\\&quot;)", R"(\&quot;)"},
        {R"(\&amp; \n \")", R"(\&amp; \n \")"},
        {"caf\xc3\xa9 \\&quot;", "caf\xc3\xa9 &quot;"},
        {"\xc3(", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(VNTMessageJsonSerializer::repairedReply(c.reply), c.repaired) << c.reply;
    }
}

}  // namespace
