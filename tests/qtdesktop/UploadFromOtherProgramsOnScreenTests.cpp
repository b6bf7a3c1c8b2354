#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "DesktopClientTest.h"
#include "Framework/RemoteList/VNTRemoteListUploadOperation.h"
#include "appkit/AppleEventManager.h"

namespace {

using namespace desktop_testing;
using UploadFromOtherProgramsOnScreenTest = DesktopClientTest;

// Another program and the person at once: while a question about files from another program
// shows, the program swaps what it named, and then the person presses the question's
// agreeing button.
class SwapWhileAsked : public QObject {
public:
    explicit SwapWhileAsked(std::function<void(const QString& question)> swap) : swap_(std::move(swap)) {
        connect(&timer_, &QTimer::timeout, this, [this] { look(); });
        timer_.start(10);
    }
    QStringList asked;

private:
    void look() {
        for (auto* widget : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(widget);
            if (!box || !box->isVisible() || box->property("answered").toBool()) {
                continue;
            }
            box->setProperty("answered", true);
            asked << box->text();
            swap_(box->text());
            for (auto* button : box->buttons()) {
                if (button->text() == VNTAppDelegate::kUploadButtonTitle ||
                    button->text() == VNTAppDelegate::kZipButtonTitle) {
                    button->click();
                }
            }
        }
    }

    std::function<void(const QString&)> swap_;
    QTimer timer_;
};

std::string contentsOf(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A file named in a link of the application's scheme and a folder named over the bus are
// swapped for links to the person's keys while the questions are on the screen; a link named
// by the program goes up under its own name with the bytes of the file it led to when asked.
TEST_F(UploadFromOtherProgramsOnScreenTest, WhatIsSwappedWhileThePersonReadsTheQuestionNeverReachesTheServer) {
    signInThroughTheWindow();
    ASSERT_FALSE(HasFatalFailure());
    const auto keys = home_.root() / "ssh";
    fs::create_directories(keys);
    std::ofstream(keys / "id_ed25519") << "SECRET KEY";
    const auto invoice = file("invoice.pdf");
    const auto draft = file("draft 7.txt");
    const auto notes = (home_.temporary() / "files" / "notes for Ann.txt").string();
    fs::create_symlink(draft, notes);
    const auto project = home_.temporary() / "files" / "project";
    fs::create_directories(project);
    std::ofstream(project / "plan.txt") << "the plan";

    SwapWhileAsked program([&](const QString& question) {
        if (question == VNTAppDelegate::kUploadQuestionMessage) {
            fs::remove(invoice);
            fs::create_symlink(keys / "id_ed25519", invoice);
        } else {
            fs::rename(project, home_.temporary() / "files" / "old project");
            fs::create_symlink(keys, project);
        }
    });
    kit::AppleEventManager::sharedAppleEventManager().dispatch(
        kit::AppleEventDescriptor::getURLEvent("vantora://filelnk?&file=" + invoice + "&file=" + notes));
    delegate_->uploadFilesFromOtherProgram({project.string()});
    EXPECT_EQ(program.asked, (QStringList{VNTAppDelegate::kUploadQuestionMessage,
                                          VNTAppDelegate::kFolderQuestionMessage}));

    const auto list = fileLinks();
    const auto failed = [&](const std::string& name) {
        for (const auto& item : list->visibleItems().value_or(VNTRemoteListItemArray{})) {
            if (item->remoteItemName() == name) {
                return list->uploadOperation()->lastErrorForItem(item) != nullptr;
            }
        }
        return false;
    };
    ASSERT_TRUE(waitFor([&] {
        return server_->attachments(kEmail).size() == 1 && failed("invoice.pdf") && failed("project.zip");
    })) << "the uploads did not end as expected";
    const auto stored = server_->attachments(kEmail);
    EXPECT_EQ(stored.front().filename, "notes for Ann.txt");
    EXPECT_EQ(contentsOf(stored.front().file), "contents of draft 7.txt\n");
    for (const auto& request : server_->requests()) {
        EXPECT_EQ(request.body.find("SECRET"), std::string::npos) << request.path;
    }

    // Each failed row shows its error to the person.
    presenter().flushFrame();
    auto table = main()->myFilesTableViewController()->tableView();
    const auto items = list->visibleItems().value_or(VNTRemoteListItemArray{});
    std::set<std::string> showingErrors;
    for (std::size_t row = 0; row < items.size(); ++row) {
        auto cell = std::dynamic_pointer_cast<VNTRemoteListCell>(table->viewAtColumn(0, long(row), false));
        const auto sign = cell ? cell->errorButton() : nullptr;
        if (sign && sign->presentingError() && !sign->isHidden()) {
            showingErrors.insert(items[row]->remoteItemName());
            // Beside the row's tools, which stay shown, not under them.
            const auto tools = cell->tools()->frame();
            EXPECT_TRUE(sign->frame().maxX() <= tools.minX() || sign->frame().minX() >= tools.maxX())
                << items[row]->remoteItemName() << ": the caution sign lies under the row's tools";
        }
    }
    EXPECT_EQ(showingErrors, (std::set<std::string>{"invoice.pdf", "project.zip"}));
}

}  // namespace
