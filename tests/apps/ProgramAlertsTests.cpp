#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>

#include "OffscreenPresenter.h"
#include "appkit/Alert.h"
#include "appkit/Window.h"

namespace {

QMessageBox* shownBox() {
    for (auto* widget : QApplication::topLevelWidgets()) {
        if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible()) {
            return box;
        }
    }
    return nullptr;
}

// The programs start on the screen as OffscreenPresenter starts this test, through the hosts'
// common start; their alerts then carry the application's name, not the file name of the
// program (here "test_apps") that Qt would give them.
TEST(ProgramAlertsTest, AnAlertOfAProgramIsTitledWithTheApplicationsName) {
    OffscreenPresenter::start();
    auto window = kit::make<kit::Window>(kit::Rect{100, 100, 480, 300});
    window->makeKeyAndOrderFront(nullptr);
    auto alert = kit::make<kit::Alert>();
    alert->setMessageText("Delete the link?");
    alert->addButtonWithTitle("Delete");
    alert->addButtonWithTitle("Cancel");
    alert->beginSheetModalForWindow(window, [](kit::ModalResponse) {});
    ASSERT_TRUE(OffscreenPresenter::pumpUntil([] { return shownBox() != nullptr; }));
    EXPECT_EQ(shownBox()->windowTitle().toStdString(), "Vantora");
    alert->userPressButton(1);
    EXPECT_TRUE(OffscreenPresenter::pumpUntil([] { return shownBox() == nullptr; }));
    window->orderOut();
}

}  // namespace
