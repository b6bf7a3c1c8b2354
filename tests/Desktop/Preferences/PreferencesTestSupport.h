#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "Common/Target/Preferences/VNTPreferences.h"
#include "Common/Utilities/Log/VNTLog.h"
#include "Common/Utilities/NSURL+Path.h"
#include "Desktop/Preferences/VNTPreferencesWindowController.h"
#include "ScopedTemporaryHome.h"
#include "appkit/Alert.h"
#include "appkit/Application.h"
#include "appkit/Storyboard.h"
#include "appkit/Window.h"
#include "foundation/RunLoop.h"
#include "services/Workspace.h"

namespace vnt::testing {

// The preferences storyboard registered in a bundle of the tests, the shared preferences
// loaded afresh in a temporary home, the workspace recording instead of opening, and every
// alert's message kept (and answered with its first button).
class PreferencesWindowTest : public ::testing::Test {
protected:
    static constexpr const char* kBundle = "com.vantora.tests.preferences";

    void SetUp() override {
        VNTPreferencesWindowController::registerStoryboard(kBundle);
        VNTPreferences::shared()->load();
        kit::Workspace::sharedWorkspace()->setURLOpener([](const kit::URL&) { return true; });
        openedBefore_ = kit::Workspace::sharedWorkspace()->openedURLs().size();
        kit::Alert::setAnswerProvider([this](const kit::Ref<kit::Alert>& alert) -> std::optional<kit::ModalResponse> {
            alerts.push_back(alert->messageText());
            return kit::ModalResponse(1000);  // the first button
        });
    }
    void TearDown() override {
        for (const auto& window : kit::Window::windows()) {
            window->orderOut();
        }
        for (int pass = 0; pass < 100 && kit::RunLoop::current()->drain(); ++pass) {
        }
        kit::Alert::setAnswerProvider(nullptr);
        kit::Workspace::sharedWorkspace()->setURLOpener(nullptr);
        // A test that turned launch at login on leaves no entry behind in the next home.
        VNTPreferences::shared()->setLaunchAtLogin(false);
        kit::Storyboard::unregisterStoryboard(kBundle, VNTPreferencesWindowController::kStoryboardName);
        kit::Application::setShared(nullptr);
        VNTLog::shared()->flush();
    }

    // A preferences window as the application opens it, shown.
    kit::Ref<VNTPreferencesWindowController> openWindow() {
        auto controller = std::dynamic_pointer_cast<VNTPreferencesWindowController>(
            kit::Storyboard::storyboardWithName(VNTPreferencesWindowController::kStoryboardName, kBundle)
                ->instantiateInitialController());
        EXPECT_TRUE(controller);
        if (controller) {
            controller->showWindow();
        }
        return controller;
    }
    template <class Pane>
    kit::Ref<Pane> showPane(const kit::Ref<VNTPreferencesWindowController>& window, const std::string& identifier) {
        window->selectToolbarItem(identifier);
        return std::dynamic_pointer_cast<Pane>(window->paneForItem(identifier));
    }

    // The URLs the workspace was asked to open during the test.
    std::vector<kit::URL> openedURLs() const {
        auto all = kit::Workspace::sharedWorkspace()->openedURLs();
        return {all.begin() + static_cast<long>(openedBefore_), all.end()};
    }
    // The preferences as the next process reads them from the file.
    static kit::Ref<VNTPreferences> savedPreferences() {
        auto saved = kit::make<VNTPreferences>();
        saved->load();
        return saved;
    }
    static bool preferencesFileExists() { return std::filesystem::exists(Path::preferencesDirectory().path()); }

    ScopedTemporaryHome home_;
    std::vector<std::string> alerts;

private:
    std::size_t openedBefore_ = 0;
};

}  // namespace vnt::testing
