#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Desktop/App/VNTAppDelegate.h"
#include "OffscreenPresenter.h"
#include "ScopedTemporaryHome.h"
#include "appkit/AppleEventManager.h"
#include "appkit/Application.h"

namespace {

namespace fs = std::filesystem;

// What the person saw in the question's dialog.
struct Seen {
    QString text;
    QString informativeText;
    QStringList buttons;
};

// The person in front of the screen: answers the first message box that shows with the
// button of that title.
class Person : public QObject {
public:
    explicit Person(QString answer) : answer_(std::move(answer)) {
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
            seen = Seen{box->text(), box->informativeText(), {}};
            QAbstractButton* chosen = nullptr;
            for (auto* button : box->buttons()) {
                seen->buttons << button->text();
                if (button->text() == answer_) {
                    chosen = button;
                }
            }
            if (chosen) {
                chosen->click();
            }
            return;
        }
    }

    QString answer_;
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

}  // namespace
