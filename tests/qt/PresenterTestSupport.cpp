/*
 * Keeps one Qt presenter running across the test suites and cleans up the windows and the
 * application object after each test. Helpers that show or picture a window flush a frame before
 * they use its widget, so they see the model's latest state, and pump alternates between Qt's
 * events and the main run loop. The free functions reduce a picture to the columns its text covers
 * and an accessibility tree to plain text, which tests can compare directly.
 */
#include "PresenterTestSupport.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QMetaEnum>
#include <cstdlib>

#include "foundation/Thread.h"

// Qt (with its X11 platform and its session bus connection), fontconfig and glib keep caches
// for the whole process on purpose; only their frames are excused from the leak check.
extern "C" const char* __lsan_default_suppressions() {
    // LeakSanitizer finds this function by its unmangled name and reads one pattern per line.
    return "leak:libQt6Core\nleak:libQt6Gui\nleak:libQt6Widgets\nleak:libfontconfig\nleak:libglib-2.0\n"
           "leak:libgobject-2.0\nleak:libqoffscreen\nleak:libQt6XcbQpa\nleak:libxcb\nleak:libX11\nleak:libdbus-1\n"
           "leak:libQt6DBus\n";
}

namespace kit::qt::testing {

void PresenterTest::SetUpTestSuite() {
    // GoogleTest calls this once per suite, and the fixture serves several suites under different
    // names, so a running presenter is kept.
    if (!QtPresenter::shared()) {
        startPresenter();
    }
}

// The platform variable is set before the start because Qt reads it when its application object is
// made. The last argument of setenv, 0, keeps a platform the environment already names.
void PresenterTest::startPresenter(QtPresenter::StartOptions options) {
    // No display is needed: Qt draws into memory.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // Qt's application object keeps referring to argc and argv after its constructor returns, so
    // they are static.
    static int argc = 1;
    static char name[] = "test_kit_qt";
    static char* argv[] = {name, nullptr};
    QtPresenter::start(argc, argv, std::move(options));
}

void PresenterTest::restartPresenter() {
    QtPresenter::stop();
    // Starts with default options; those of an earlier startPresenter call are not carried over.
    startPresenter();
}

void PresenterTest::TearDown() {
    for (const auto& window : Window::windows()) {
        window->orderOut();
    }
    // The flush passes the hiding on to Qt and the pump delivers what follows from it. The
    // application object goes last, so handlers run by the pump still find it.
    presenter().flushFrame();
    pump(0);
    Application::setShared(nullptr);
}

QWidget* PresenterTest::show(const Ref<Window>& window) {
    window->makeKeyAndOrderFront();
    presenter().flushFrame();
    return presenter().widgetForWindow(window);
}

QImage PresenterTest::picture(const Ref<Window>& window) {
    presenter().flushFrame();
    auto* widget = presenter().widgetForWindow(window);
    if (!widget) {
        // A window without a widget, such as one ordered out, gives a null image.
        return {};
    }
    QImage shown = widget->grab().toImage();
    // At a scale of 2 a 320 by 180 widget grabs as 640 by 360. The fast transformation picks
    // pixels instead of blending them, so colours stay as painted.
    return shown.size() == widget->size() ? shown
                                          : shown.scaled(widget->size(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

QPoint PresenterTest::centreOf(const Ref<View>& view) { return presenter().rectInWidget(view).center(); }

void PresenterTest::saveScreenshot(const Ref<Window>& window, const std::string& name) {
    if (const char* folder = std::getenv("VNT_SCREENSHOT_DIR")) {
        EXPECT_TRUE(presenter().grabWindow(window, std::string(folder) + "/" + name + ".png"));
    }
}

void PresenterTest::saveScreenshot(QWidget* widget, const std::string& name) {
    if (const char* folder = std::getenv("VNT_SCREENSHOT_DIR")) {
        // Saving an image creates no folders, so the path is made first.
        QDir().mkpath(folder);
        EXPECT_TRUE(widget->grab().save(QString::fromStdString(std::string(folder) + "/" + name + ".png")));
    }
}

void PresenterTest::pump(int milliseconds) {
    QElapsedTimer timer;
    timer.start();
    // The body runs before the time is checked, so pump(0) still makes one full pass.
    do {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        RunLoop::main()->drain();
    } while (timer.elapsed() < milliseconds);
}

std::pair<int, int> inkColumns(const QImage& image, const QRect& rect) {
    int first = -1;
    int last = -1;
    for (int x = rect.left(); x <= rect.right(); ++x) {
        for (int y = rect.top(); y <= rect.bottom(); ++y) {
            if (image.pixelColor(x, y).lightness() < 110) {
                // The first dark column fixes the start and each later one moves the end, so gaps
                // count as covered: ink in columns 12 and 15 alone gives {12, 15}.
                first = first < 0 ? x : first;
                last = x;
                break;
            }
        }
    }
    return {first, last};
}

namespace {

void describe(QAccessibleInterface* object, int depth, std::string& out) {
    // Ends the descent at a null child and below level 30, so a tree that loops back on itself
    // still ends.
    if (!object || depth > 30) {
        return;
    }
    const auto roles = QMetaEnum::fromType<QAccessible::Role>();
    const auto state = object->state();
    QStringList notable;
    // The order of these entries is the order of the labels inside the brackets.
    for (auto [on, label] : {std::pair{bool(state.focused), "focused"}, {bool(state.checked), "checked"},
                             {bool(state.disabled), "disabled"}, {bool(state.selected), "selected"},
                             {bool(state.invisible), "invisible"}, {bool(state.offscreen), "offscreen"},
                             {bool(state.passwordEdit), "password"}, {bool(state.defaultButton), "default"}}) {
        if (on) {
            notable << QString::fromLatin1(label);
        }
    }
    QString line = QString(depth * 2, QLatin1Char(' ')) + QString::fromLatin1(roles.valueToKey(object->role())) +
                   QStringLiteral(" \"%1\"").arg(object->text(QAccessible::Name));
    if (const auto value = object->text(QAccessible::Value); !value.isEmpty()) {
        line += QStringLiteral(" = \"%1\"").arg(value);
    }
    if (!notable.isEmpty()) {
        line += QStringLiteral(" [%1]").arg(notable.join(QLatin1Char(' ')));
    }
    out += line.toStdString() + "\n";
    for (int index = 0; index < object->childCount(); ++index) {
        describe(object->child(index), depth + 1, out);
    }
}

}  // namespace

std::string accessibleTree(QAccessibleInterface* root) {
    std::string out;
    describe(root, 0, out);
    return out;
}

}  // namespace kit::qt::testing
