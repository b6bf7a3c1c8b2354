#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QWidget>
#include <QWindow>
#include <cstdlib>

#include "FileLinksDesktopTestSupport.h"
#include "VirtualDisplay.h"
#include "qt/QtPresenter.h"

namespace {

using kit::qt::QtPresenter;

// The file-link list on a display of the test's own, its rows dragged by the X server's own
// pointer into a program of its own: drags between programs go through the display's drag
// protocol, which Qt's offscreen platform does not have.
class CrossProgramDragTest : public vnt::testing::FileLinksDesktopTest {
protected:
    static void SetUpTestSuite() {
        if (QtPresenter::shared()) {
            return;
        }
        display() = VirtualDisplay::startForQt();
        if (!display()) {
            return;
        }
        static int argc = 1;
        static char name[] = "test_qt_x11";
        static char* argv[] = {name, nullptr};
        QtPresenter::start(argc, argv);
    }
    static std::unique_ptr<VirtualDisplay>& display() {
        static std::unique_ptr<VirtualDisplay> shared;
        return shared;
    }

    void SetUp() override {
        if (!display()) {
            GTEST_SKIP() << "no Xvfb to run a display of the test's own";
        }
        FileLinksDesktopTest::SetUp();
        showList();
        QtPresenter::shared()->flushFrame();
        listWidget = QtPresenter::shared()->widgetForWindow(window);
        ASSERT_TRUE(listWidget);
        ASSERT_TRUE(pumpUntil([&] { return listWidget->windowHandle() && listWidget->windowHandle()->isExposed(); }));
        // The probe opens beside the list, never over its rows (new windows open centred).
        probeAt = QPoint(listWidget->frameGeometry().right() + 20, listWidget->frameGeometry().top());
    }
    void TearDown() override {
        if (probe.state() != QProcess::NotRunning) {
            probe.kill();
            probe.waitForFinished();
        }
        if (display()) {
            FileLinksDesktopTest::TearDown();
        }
    }

    // Dispatches Qt's events and the main run loop until the condition holds, within a
    // generous bound; answers the condition.
    static bool pumpUntil(const std::function<bool()>& condition) {
        QElapsedTimer timer;
        timer.start();
        while (!condition() && timer.elapsed() < 60000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            kit::RunLoop::main()->drain();
        }
        return condition();
    }

    // Starts the drop probe in the mode beside the list and waits until its window shows.
    void startProbe(const QString& mode) {
        probe.start(QStringLiteral(VNT_DROP_PROBE), {mode, QString::number(probeAt.x()), QString::number(probeAt.y())});
        ASSERT_TRUE(pumpUntil([&] { return output.contains("ready\n") || probe.state() == QProcess::NotRunning; }));
        ASSERT_TRUE(output.contains("ready\n")) << probe.readAllStandardError().toStdString();
        output.clear();
    }

    // Drags the row with the display's pointer into the middle of the probe's window and
    // answers the line the probe printed for the drop.
    QString dragRowIntoProbe(long row) {
        const auto rect = table()->rectOfRow(row);
        // The right end of the row, where no control of the row lies.
        const kit::Point inRow{rect.origin.x + rect.size.width - 4, rect.origin.y + rect.size.height / 2};
        const QPoint from = listWidget->mapToGlobal(
            QtPresenter::shared()->rectInWidget(table(), kit::Rect{inRow, kit::Size{0, 0}}).topLeft());
        const QPoint to = probeAt + QPoint(150, 100);
        auto at = [](QPoint point) { return QStringList{QString::number(point.x()), QString::number(point.y())}; };
        QStringList steps = QStringList{"mousemove"} + at(from) + QStringList{"mousedown", "1", "sleep", "0.3",
                                                                               "mousemove"} +
                            at(from + QPoint(0, 12)) + QStringList{"sleep", "0.3", "mousemove"} + at(to) +
                            QStringList{"sleep", "0.5", "mousemove"} + at(to + QPoint(4, 4)) +
                            QStringList{"sleep", "0.5", "mouseup", "1"};
        QProcess pointer;
        pointer.start(QStringLiteral("xdotool"), steps);
        pumpUntil([&] { return output.contains('\n') || pointer.state() == QProcess::NotRunning; });
        // The probe reads the drop after the button went up.
        pumpUntil([&] { return output.contains('\n'); });
        pointer.waitForFinished();
        return QString::fromUtf8(output).trimmed();
    }

    QPoint probeAt;
    QWidget* listWidget = nullptr;
    QProcess probe;
    QByteArray output;
    QMetaObject::Connection reading = QObject::connect(&probe, &QProcess::readyReadStandardOutput,
                                                       [this] { output += probe.readAllStandardOutput(); });
};

TEST_F(CrossProgramDragTest, AFileManagerGetsTheRedirectPageOfTheDraggedLinkAsAFile) {
    startProbe("files");
    const auto dropped = dragRowIntoProbe(0);
    EXPECT_TRUE(dropped.startsWith("file copy a.pdf.html ")) << dropped.toStdString();
    EXPECT_TRUE(dropped.contains("<meta http-equiv=\"refresh\" content=\"0; url=https://files.example.com/l/1\" />"))
        << dropped.toStdString();
}

TEST_F(CrossProgramDragTest, ATextFieldGetsTheAddressOfTheDraggedLink) {
    startProbe("text");
    EXPECT_EQ(dragRowIntoProbe(1).toStdString(), "text https://files.example.com/l/2");
}

TEST_F(CrossProgramDragTest, ABrowserOpensTheAddressOfTheDraggedLink) {
    startProbe("browser");
    EXPECT_EQ(dragRowIntoProbe(2).toStdString(), "url copy https://files.example.com/l/3");
}

}  // namespace
