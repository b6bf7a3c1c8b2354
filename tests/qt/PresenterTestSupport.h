#pragma once

#include <gtest/gtest.h>

#include <QAccessible>
#include <QImage>
#include <utility>
#include <QWidget>
#include <string>

#include "appkit/Application.h"
#include "appkit/View.h"
#include "appkit/Window.h"
#include "foundation/RunLoop.h"
#include "qt/QtPresenter.h"

namespace kit::qt::testing {

// A presenter on Qt's offscreen platform, started once for the test program; each test
// gets a fresh application object and its windows are closed after it.
class PresenterTest : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    void TearDown() override;

    static QtPresenter& presenter() { return *QtPresenter::shared(); }
    // Starts the presenter as the test program does, with the options given.
    static void startPresenter(QtPresenter::StartOptions options = {});
    // Stops the presenter and starts it again, as a program does that ends presenting and
    // starts anew; its windows that are ordered in show again.
    static void restartPresenter();
    // Orders the window in and answers its widget, painted once.
    static QWidget* show(const Ref<Window>& window);
    // What the window's widget shows now, one pixel per logical pixel (on a screen at a
    // scale of 2, every other device pixel), so that tests address it as they place views.
    static QImage picture(const Ref<Window>& window);
    // The centre of the view in its window's widget.
    static QPoint centreOf(const Ref<View>& view);
    // Saves a picture of the window as NAME.png into VNT_SCREENSHOT_DIR when it is set.
    static void saveScreenshot(const Ref<Window>& window, const std::string& name);
    // The same for a widget of a piece of its own (a menu, a message box).
    static void saveScreenshot(QWidget* widget, const std::string& name);
    // Dispatches Qt's events and the main run loop for a little while.
    static void pump(int milliseconds = 20);
};

// The first and last columns of the picture's rectangle with dark (text) pixels; -1 for none.
std::pair<int, int> inkColumns(const QImage& image, const QRect& rect);
// The accessible tree from the object down as a screen reader reads it: one line per
// object, indented two spaces a level, with its role, its name in quotes, " = " and its value
// when it has one, and its notable states in brackets.
std::string accessibleTree(QAccessibleInterface* root);

}  // namespace kit::qt::testing
