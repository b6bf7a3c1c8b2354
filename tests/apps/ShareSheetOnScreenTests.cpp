/*
 * Drives the share sheet with real Qt mouse clicks and window closes, and checks what reaches a
 * client registered on a private session bus. The fixture writes the files, shows the sheet and
 * turns a kit button into a point on the Qt widget. Sending crosses the bus and cancelling ends in
 * a state change, so the tests pump events until the result arrives. URIs received by the client
 * collect in one list that the tests compare with what was shared.
 */
#include <gtest/gtest.h>

#include <QTest>
#include <QWidget>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "HostSupport/DesktopClientBus.h"
#include "OffscreenPresenter.h"
#include "PrivateSessionBus.h"
#include "ScopedTemporaryHome.h"
#include "VantoraShareSheet/ShareSheet.h"
#include "appkit/Application.h"
#include "appkit/TextField.h"
#include "services/ApplicationService.h"

namespace {

namespace fs = std::filesystem;

// The share sheet's window on the screen in front of a running desktop client, which this
// test plays: it owns the client's name on a session bus of the test's own and keeps what
// it is asked to open.
class ShareSheetOnScreenTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { OffscreenPresenter::start(); }
    void SetUp() override {
        if (!bus_.started()) {
            // A skip here keeps the test body from running, but TearDown still runs and so must
            // work without a registered client.
            GTEST_SKIP() << "no dbus-daemon to run a session bus";
        }
        ASSERT_EQ(client_.registerService(DesktopClientBus::kBusName,
                                          {nullptr,
                                           [this](const std::vector<std::string>& uris) {
                                               // Appends, so that URIs arriving in several calls
                                               // end up in one list in the order of their arrival.
                                               opened_.insert(opened_.end(), uris.begin(), uris.end());
                                           },
                                           nullptr}),
                  kit::ApplicationService::Registration::Primary);
    }
    void TearDown() override {
        for (const auto& window : kit::Window::windows()) {
            window->orderOut();
        }
        // Flushed while the application is still set, so that the hidden windows leave Qt's screen
        // before the next test.
        presenter().flushFrame();
        kit::Application::setShared(nullptr);
    }

    static kit::qt::QtPresenter& presenter() { return *kit::qt::QtPresenter::shared(); }
    fs::path file(const std::string& name) {
        const auto path = home_.temporary() / name;
        // The stream is a temporary that closes at the end of the statement, so the text is on
        // disk before the path is returned; an existing file of that name is overwritten.
        std::ofstream(path) << "shared\n";
        return path;
    }
    // The sheet on the screen: its window's widget, shown.
    QWidget* showOnScreen(ShareSheet& sheet) {
        auto window = sheet.show();
        presenter().flushFrame();
        QWidget* widget = presenter().widgetForWindow(window);
        // A widget that exists but is hidden gives null as well, so a caller's single null check
        // covers both.
        return widget && widget->isVisible() ? widget : nullptr;
    }
    void click(QWidget* widget, const kit::Ref<kit::View>& button) {
        ASSERT_TRUE(button);
        // Kit views are not widgets of their own here: the click goes to the window's widget, at
        // the centre of the button's rectangle in that widget's coordinates.
        QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, presenter().rectInWidget(button).center());
    }

    ScopedTemporaryHome home_;
    // Declared after home_, whose folder it uses, and before client_, so that the bus outlives the
    // client when the members are destroyed in reverse.
    PrivateSessionBus bus_{home_.root() / "bus"};
    kit::ApplicationService client_;
    std::vector<std::string> opened_;
};

TEST_F(ShareSheetOnScreenTest, SendOnTheScreenHandsTheFilesToTheRunningClient) {
    const auto shared = file("minutes.txt");
    ShareSheet sheet({shared}, false);
    QWidget* widget = showOnScreen(sheet);
    ASSERT_NE(widget, nullptr) << "the sheet's window is not on the screen";
    EXPECT_EQ(widget->windowTitle(), "Send with Vantora");

    click(widget, sheet.extension()->sendButton());

    ASSERT_TRUE(OffscreenPresenter::pumpUntil([&] { return opened_.size() == 2; }));
    EXPECT_EQ(opened_, (std::vector<std::string>{"vantora://init", "vantora://linkfile" + shared.string()}));
    EXPECT_EQ(sheet.request()->state(), kit::ExtensionContext::State::Completed);
    EXPECT_FALSE(sheet.undelivered());
}

TEST_F(ShareSheetOnScreenTest, TheSheetNamesTheFilesItSends) {
    // A single file is named alone; from two on, the caption starts with the count and joins the
    // names with commas.
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"minutes.txt"}, "minutes.txt"},
        {{"minutes.txt", "plan.pdf"}, "2 files: minutes.txt, plan.pdf"},
    };
    for (const auto& [names, caption] : cases) {
        std::vector<fs::path> files;
        for (const auto& name : names) {
            files.push_back(file(name));
        }
        ShareSheet sheet(files, false);
        QWidget* widget = showOnScreen(sheet);
        ASSERT_NE(widget, nullptr);
        kit::Ref<kit::TextField> shown;
        // Only direct subviews of the content view are searched, so a caption nested deeper would
        // not be found.
        for (const auto& view : sheet.window()->contentView()->subviews()) {
            auto label = std::dynamic_pointer_cast<kit::TextField>(view);
            if (label && label->stringValue() == caption) {
                shown = label;
            }
        }
        ASSERT_TRUE(shown) << "the sheet does not say " << caption;
        const QRect area = presenter().rectInWidget(shown);
        EXPECT_TRUE(widget->rect().contains(area)) << caption << " lies outside the sheet";
        // Being inside the window is not enough: the caption must also leave the action popup
        // uncovered.
        EXPECT_FALSE(area.intersects(presenter().rectInWidget(sheet.extension()->actionPopup())))
            << caption << " covers the choice";
        sheet.window()->orderOut();
    }
}

TEST_F(ShareSheetOnScreenTest, ClosingTheSheetsWindowCancelsAndSendsNothing) {
    ShareSheet sheet({file("minutes.txt")}, false);
    QWidget* widget = showOnScreen(sheet);
    ASSERT_NE(widget, nullptr);

    // Closed from Qt's side, as a window manager would do it, so the cancellation has to travel
    // from the widget back to the sheet's request.
    widget->close();

    ASSERT_TRUE(OffscreenPresenter::pumpUntil(
        [&] { return sheet.request()->state() != kit::ExtensionContext::State::Open; }));
    EXPECT_EQ(sheet.request()->state(), kit::ExtensionContext::State::Cancelled);
    EXPECT_TRUE(opened_.empty());
}

}  // namespace
