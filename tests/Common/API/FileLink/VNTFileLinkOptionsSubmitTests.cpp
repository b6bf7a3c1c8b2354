/*
 * Drives the options view against the test server and compares the update requests a submit sends
 * with the settings the user touched. Each case adds a link, loads the list, gives the listed link
 * to the controller, works the controls and submits. The server's records are cleared between
 * loading and submitting, and settle() has to run before they are read.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "FileLinkListServerTest.h"
#include "FileLinkOptionsView.h"
#include "Common/API/NSDate+VNTFileLinksView.h"
#include "Utilities/NSDate+VantoraUtils.h"

namespace {

using Clock = std::chrono::system_clock;
using Strings = std::vector<std::string>;

class FileLinkOptionsSubmitTest : public FileLinkListServerTest {
protected:
    // The update requests the server received, as the ends of their paths.
    Strings updates() {
        // Keeps what follows the last slash, so a path ending in "/link/7/update_expires_at" gives
        // "update_expires_at".
        Strings result;
        for (const auto& request : server().requests()) {
            if (request.method == "PUT") result.push_back(request.path.substr(request.path.rfind('/') + 1));
        }
        return result;
    }
};

TEST_F(FileLinkOptionsSubmitTest, ASubmitSendsOnlyWhatTheUserChanged) {
    const auto inTenDays =
        VNTFileLinksView::stringWithApiDate(VantoraUtils::dateByAddingNumberOfDays(Clock::now(), 10));
    // Outside the picker's bounds, which would move the date it shows.
    const auto tomorrowOrSooner = VNTFileLinksView::stringWithApiDate(Clock::now());
    const auto farOff = VNTFileLinksView::stringWithApiDate(VantoraUtils::dateByAddingNumberOfDays(Clock::now(), 400));
    struct Case {
        const char* what;
        std::string expiresAt;
        std::function<void(OptionsView&)> act;
        Strings sent;
    };
    const Case cases[] = {
        {"nothing touched", inTenDays, [](OptionsView&) {}, {}},
        {"an expiry before the picker's first day, untouched", tomorrowOrSooner, [](OptionsView&) {}, {}},
        {"an expiry after the picker's last day, untouched", farOff, [](OptionsView&) {}, {}},
        {"require authentication switched on",
         inTenDays,
         [](OptionsView& view) { view.authenticationSwitch->setState(kit::kControlStateValueOn); },
         {"update_authentication"}},
        {"a new day picked",
         inTenDays,
         [](OptionsView& view) {
             view.datePicker()->setDateValue(VantoraUtils::dateByAddingNumberOfDays(Clock::now(), 20));
         },
         {"update_expires_at"}},
    };
    // One view serves all cases, so setFileLink() must also reset the controls: the switch turned
    // on in the fourth case must not count as a change in the fifth.
    OptionsView view;
    view.controller->setRemoteList(list);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto id = addServerLink("a.txt", {{"expires_at", c.expiresAt}}).at("id").get<std::string>();
        loadList();
        // Adding the link and loading the list may leave records too; from here on they come from
        // the submit.
        server().clearRecords();
        const auto shown = listed(id);
        ASSERT_TRUE(shown);
        view.controller->setFileLink(shown);
        c.act(view);
        EXPECT_TRUE(view.controller->performAction("submit:", nullptr));
        settle();
        EXPECT_EQ(updates(), c.sent);
        for (const auto& request : server().requests()) {
            if (request.method == "PUT") {
                // Links of earlier cases are not removed, so the right kind of update could still
                // go to the wrong link.
                EXPECT_NE(request.path.find("/link/" + id + "/"), std::string::npos);
            }
        }
        EXPECT_EQ(view.controller->fileLink(), shown) << "the shown link itself is never changed";
    }
}

TEST_F(FileLinkOptionsSubmitTest, WithoutAListNothingIsSubmitted) {
    OptionsView view;
    const auto id = addServerLink("a.txt").at("id").get<std::string>();
    loadList();
    server().clearRecords();
    // The controller gets a link but no setRemoteList() call, unlike in the test above.
    view.controller->setFileLink(listed(id));
    view.confirmationSwitch->setState(kit::kControlStateValueOn);
    view.controller->submit();
    settle();
    EXPECT_TRUE(updates().empty());
}

}  // namespace
