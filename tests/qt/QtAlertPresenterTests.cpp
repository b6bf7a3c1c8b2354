#include <QApplication>
#include <QCheckBox>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <optional>

#include "PresenterTestSupport.h"
#include "appkit/Alert.h"
#include "appkit/Button.h"
#include "qt/QtAlertPresenter.h"

namespace kit::qt::testing {
namespace {

class AlertPresenterTest : public PresenterTest {
protected:
    static QMessageBox* shownBox() {
        for (auto* widget : QApplication::topLevelWidgets()) {
            if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible()) {
                return box;
            }
        }
        return nullptr;
    }
    static QAbstractButton* buttonTitled(QMessageBox* box, const QString& title) {
        for (auto* button : box->buttons()) {
            if (button->text() == title) {
                return button;
            }
        }
        return nullptr;
    }
    static Ref<Alert> deleteAlert() {
        auto alert = make<Alert>();
        alert->setMessageText("Delete the link?");
        alert->setInformativeText("People who have the link can no longer download the file.");
        alert->addButtonWithTitle("Delete");
        alert->addButtonWithTitle("Cancel");
        return alert;
    }
};

TEST_F(AlertPresenterTest, ASheetAnsweredInTheQtDialogReachesTheCompletion) {
    auto window = make<Window>(Rect{100, 100, 480, 300});
    QWidget* parent = show(window);
    auto alert = deleteAlert();
    std::optional<ModalResponse> answer;
    alert->beginSheetModalForWindow(window, [&](ModalResponse response) { answer = response; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return shownBox() != nullptr; }, 2000));
    QMessageBox* box = shownBox();
    EXPECT_EQ(box->parentWidget(), parent);
    EXPECT_EQ(box->windowModality(), Qt::WindowModal);
    EXPECT_EQ(box->text(), "Delete the link?");
    EXPECT_EQ(box->defaultButton(), buttonTitled(box, "Delete"));
    // The model's own panel of the alert gets no window on the screen.
    EXPECT_EQ(presenter().widgetForWindow(alert->window()), nullptr);
    saveScreenshot(box, "alert-sheet");

    QTest::mouseClick(buttonTitled(box, "Cancel"), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return answer.has_value(); }, 2000));
    EXPECT_EQ(*answer, kAlertSecondButtonReturn);
    EXPECT_FALSE(alert->isShown());
    EXPECT_TRUE(QTest::qWaitFor([] { return shownBox() == nullptr; }, 2000));
}

TEST_F(AlertPresenterTest, RunModalWaitsForTheUsersButtonAndTheSuppressionChoice) {
    auto alert = deleteAlert();
    alert->setShowsSuppressionButton(true);
    alert->setAlertStyle(AlertStyle::Critical);
    QTimer user;
    QObject::connect(&user, &QTimer::timeout, [&] {
        if (auto* box = shownBox()) {
            user.stop();
            EXPECT_EQ(box->icon(), QMessageBox::Critical);
            EXPECT_EQ(box->windowModality(), Qt::ApplicationModal);
            box->checkBox()->setChecked(true);
            QTest::keyClick(box, Qt::Key_Return);  // the default button
        }
    });
    user.start(10);
    EXPECT_EQ(alert->runModal(), kAlertFirstButtonReturn);
    EXPECT_EQ(alert->suppressionButton()->state(), kControlStateValueOn);
}

TEST_F(AlertPresenterTest, AnAlertAnsweredInCodeClosesItsBox) {
    auto alert = deleteAlert();
    auto window = make<Window>(Rect{100, 100, 480, 300});
    show(window);
    std::optional<ModalResponse> answer;
    alert->beginSheetModalForWindow(window, [&](ModalResponse response) { answer = response; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return shownBox() != nullptr; }, 2000));
    alert->userPressButton(0);
    EXPECT_EQ(answer, kAlertFirstButtonReturn);
    EXPECT_TRUE(QTest::qWaitFor([] { return shownBox() == nullptr; }, 2000));
}

}  // namespace
}  // namespace kit::qt::testing
