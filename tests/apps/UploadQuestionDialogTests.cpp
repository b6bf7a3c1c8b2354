#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "Desktop/App/VNTAppDelegate.h"
#include "OffscreenPresenter.h"
#include "ScopedTemporaryHome.h"
#include "appkit/AppleEventManager.h"
#include "appkit/Application.h"
#include "foundation/FileInputStream.h"

namespace {

namespace fs = std::filesystem;

// What the person saw in the question's dialog.
struct Seen {
    QString text;
    QString informativeText;
    QString detailedText;
    QStringList buttons;
};

// The person in front of the screen: answers the first message box that shows with the
// button of that title. What another program does meanwhile happens just before the click.
class Person : public QObject {
public:
    explicit Person(QString answer, std::function<void()> meanwhile = {})
        : answer_(std::move(answer)), meanwhile_(std::move(meanwhile)) {
        connect(&timer_, &QTimer::timeout, this, [this] { look(); });
        timer_.start(10);
    }
    std::optional<Seen> seen;

private:
    void look() {
        for (auto* widget : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(widget);
            if (!box || !box->isVisible()) {
                continue;
            }
            timer_.stop();
            seen = Seen{box->text(), box->informativeText(), box->detailedText(), {}};
            QAbstractButton* chosen = nullptr;
            for (auto* button : box->buttons()) {
                seen->buttons << button->text();
                if (button->text() == answer_) {
                    chosen = button;
                }
            }
            if (meanwhile_) {
                meanwhile_();
            }
            if (chosen) {
                chosen->click();
            }
            return;
        }
    }

    QString answer_;
    std::function<void()> meanwhile_;
    QTimer timer_;
};

class UploadQuestionDialogTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { OffscreenPresenter::start(); }
    void TearDown() override { kit::Application::setShared(nullptr); }

    std::string file(const std::string& name) {
        const auto path = home_.temporary() / name;
        fs::create_directories(path.parent_path());
        std::ofstream(path) << "shared\n";
        return path.string();
    }

    ScopedTemporaryHome home_;
};

// The question before uploading files that another program named is a real dialog on the
// screen; the person's button decides whether the files are uploaded.
TEST_F(UploadQuestionDialogTest, TheDialogNamesTheFilesAndThePersonsAnswerDecides) {
    struct Case {
        const char* button;
        bool uploaded;
    };
    for (const Case& c : {Case{VNTAppDelegate::kUploadButtonTitle, true}, Case{VNTAppDelegate::kCancelButtonTitle, false}}) {
        SCOPED_TRACE(c.button);
        const auto report = file("Q3 report.pdf");
        const auto notes = file("notes/draft.txt");
        // No file-link list yet: files the person agreed to wait in the queue for it.
        auto delegate = kit::make<VNTAppDelegate>();
        Person person(c.button);

        delegate->handleGetURLEvent(
            kit::AppleEventDescriptor::getURLEvent("vantora://filelnk?&file=" + report + "&file=" + notes), nullptr);

        ASSERT_TRUE(person.seen.has_value()) << "no dialog showed";
        EXPECT_EQ(person.seen->text, VNTAppDelegate::kUploadQuestionMessage);
        for (const auto& named : {report, notes}) {
            EXPECT_TRUE(person.seen->informativeText.contains(QString::fromStdString(named)))
                << person.seen->informativeText.toStdString();
        }
        // The box lays its buttons out in the desktop's order.
        person.seen->buttons.sort();
        EXPECT_EQ(person.seen->buttons, (QStringList{VNTAppDelegate::kCancelButtonTitle, VNTAppDelegate::kUploadButtonTitle}));
        std::vector<std::string> queued;
        for (const auto& url : delegate->filesToUploadAfterLaunch()) {
            queued.push_back(url.path());
        }
        EXPECT_EQ(queued, c.uploaded ? (std::vector<std::string>{report, notes}) : std::vector<std::string>());
    }
}

// Past the tenth file the dialog's text counts the rest, and its details area lists every one.
// A file swapped for a link while the dialog is open is agreed to as it was shown: the upload
// it queues cannot read what the link points to.
TEST_F(UploadQuestionDialogTest, TheDetailsListEveryFileAndAFileSwappedWhileTheDialogIsOpenIsNotReadInItsPlace) {
    std::vector<std::string> paths;
    for (int index = 0; index < 12; ++index) {
        paths.push_back(file("batch/file " + std::to_string(index) + ".txt"));
    }
    const auto secret = file("private/id_ed25519");
    auto delegate = kit::make<VNTAppDelegate>();
    Person person(VNTAppDelegate::kUploadButtonTitle, [&] {
        fs::remove(paths[11]);
        fs::create_symlink(secret, paths[11]);
    });
    delegate->uploadFilesFromOtherProgram(paths);

    ASSERT_TRUE(person.seen.has_value()) << "no dialog showed";
    EXPECT_TRUE(person.seen->informativeText.contains("and 2 more")) << person.seen->informativeText.toStdString();
    EXPECT_FALSE(person.seen->informativeText.contains(QString::fromStdString(paths[11])));
    for (const auto& path : paths) {
        EXPECT_TRUE(person.seen->detailedText.contains(QString::fromStdString(path))) << path;
    }
    const auto& queued = delegate->filesToUploadAfterLaunch();
    ASSERT_EQ(queued.size(), paths.size());
    EXPECT_EQ(queued.back().path(), paths[11]);
    kit::FileInputStream swapped(queued.back());
    swapped.open();
    EXPECT_EQ(swapped.streamStatus(), kit::StreamStatus::Error) << "the link's target was opened";
    kit::FileInputStream kept(queued.front());
    kept.open();
    EXPECT_EQ(kept.streamStatus(), kit::StreamStatus::Open);
}

}  // namespace
