// Times the presenter: from process start to the first painted window of a main-window-like
// scene, a list of 10,000 rows (first frame, scroll frames, resident memory), the processor
// time and paints of a pointer moving over a still list, the paints of actions that change
// nothing, and what a window costs while the pointer moves over another one. Runs on Qt's offscreen platform
// unless QT_QPA_PLATFORM says otherwise.
#include <QApplication>
#include <QEventLoop>
#include <QMouseEvent>
#include <QTimer>
#include <QWheelEvent>
#include <QWidget>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <ctime>
#include <string>
#include <unistd.h>
#include <vector>

#include "PaintCounter.h"
#include "appkit/Button.h"
#include "appkit/ScrollView.h"
#include "appkit/TableCellView.h"
#include "appkit/TableView.h"
#include "appkit/TextField.h"
#include "appkit/Window.h"
#include "foundation/DispatchQueue.h"
#include "qt/QtPresenter.h"

using namespace kit;
using Millis = std::chrono::duration<double, std::milli>;

namespace {

// Milliseconds since the kernel started this process.
double millisSinceProcessStart() {
    std::ifstream stat("/proc/self/stat");
    std::string field;
    for (int i = 0; i < 22 && stat >> field; ++i) {
    }
    double started = std::stod(field) / double(sysconf(_SC_CLK_TCK));
    std::ifstream uptime("/proc/uptime");
    double now = 0;
    uptime >> now;
    return (now - started) * 1000;
}

long residentKilobytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) {
            return std::stol(line.substr(6));
        }
    }
    return 0;
}

// Milliseconds of processor time this process used so far.
double cpuMillis() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1000 + double(now.tv_nsec) / 1e6;
}

// Moves the pointer across the widget, letting the presenter's frames come as they would;
// answers the processor time per move.
double movePointerOver(QWidget* widget, int moves) {
    double begin = cpuMillis();
    for (int i = 0; i < moves; ++i) {
        QPointF at(20 + (i * 7) % 600, 200);
        QMouseEvent move(QEvent::MouseMove, at, widget->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(widget, &move);
        QEventLoop frame;
        QTimer::singleShot(17, &frame, &QEventLoop::quit);
        frame.exec();
    }
    return (cpuMillis() - begin) / moves;
}

class Links : public TableViewDataSource, public TableViewDelegate {
public:
    long numberOfRowsInTableView(const Ref<TableView>&) override { return 10000; }
    Ref<View> tableViewViewForTableColumn(const Ref<TableView>& table, const Ref<TableColumn>& column,
                                          long row) override {
        auto cell = std::dynamic_pointer_cast<TableCellView>(table->makeViewWithIdentifier(column->identifier(), nullptr));
        cell->textField()->setStringValue(column->identifier() + " of link " + std::to_string(row));
        return cell;
    }
};

Ref<Window> listWindow(const std::shared_ptr<Links>& links, Ref<TableView>& table) {
    auto window = make<Window>(Rect{100, 100, 720, 480});
    window->setTitle("Links");
    auto scroll = make<ScrollView>(Rect{0, 0, 720, 480});
    table = make<TableView>(Rect{0, 0, 720, 480});
    for (const char* name : {"Name", "Size", "Expires", "Downloads"}) {
        auto column = make<TableColumn>(name);
        column->setWidth(180);
        table->addTableColumn(column);
        table->registerViewFactory(name, [](const Ref<Object>&) {
            auto cell = make<TableCellView>(Rect{0, 0, 180, 24});
            auto text = TextField::labelWithString("");
            text->setFrame({4, 2, 172, 20});
            cell->addSubview(text);
            cell->setTextField(text);
            return cell;
        });
    }
    table->setDataSource(links);
    table->setDelegate(links);
    scroll->setDocumentView(table);
    window->setContentView(scroll);
    return window;
}

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    auto& presenter = qt::QtPresenter::start(argc, argv);

    // A main-window-like scene: a list, a toolbar of buttons and a status line.
    auto links = std::make_shared<Links>();
    Ref<TableView> table;
    auto window = listWindow(links, table);
    for (int i = 0; i < 6; ++i) {
        auto button = Button::buttonWithTitle("Action " + std::to_string(i), nullptr, "");
        button->setFrame({10.0 + i * 110, 440, 100, 30});
        window->contentView()->addSubview(button);
    }
    auto startFrame = std::chrono::steady_clock::now();
    window->makeKeyAndOrderFront();
    table->reloadData();
    presenter.flushFrame();
    QWidget* widget = presenter.widgetForWindow(window);
    widget->repaint();
    double firstWindow = millisSinceProcessStart();
    double firstFrame = Millis(std::chrono::steady_clock::now() - startFrame).count();

    std::vector<double> scrolls;
    for (int i = 0; i < 200; ++i) {
        auto begin = std::chrono::steady_clock::now();
        QWheelEvent wheel(QPointF(300, 200), widget->mapToGlobal(QPointF(300, 200)), QPoint(), QPoint(0, -240),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(widget, &wheel);
        presenter.flushFrame();
        widget->repaint();
        scrolls.push_back(Millis(std::chrono::steady_clock::now() - begin).count());
    }
    std::sort(scrolls.begin(), scrolls.end());
    const double residentMegabytes = residentKilobytes() / 1024.0;

    // A second list window beside the first; the pointer moves over the first only.
    auto otherLinks = std::make_shared<Links>();
    Ref<TableView> otherTable;
    auto other = listWindow(otherLinks, otherTable);
    other->setFrameOrigin({840, 100});
    constexpr int kMoves = 150;
    QEventLoop scrolled;
    QTimer::singleShot(100, &scrolled, &QEventLoop::quit);
    scrolled.exec();
    PaintCounter pointedPaints(widget);
    double alone = movePointerOver(widget, kMoves);
    const int paintsWhilePointing = pointedPaints.paints;

    // Main-queue actions that change nothing, each given its frame.
    constexpr int kActions = 20;
    PaintCounter actionPaints(widget);
    for (int i = 0; i < kActions; ++i) {
        DispatchQueue::main().async([] {});
        QEventLoop frame;
        QTimer::singleShot(20, &frame, &QEventLoop::quit);
        frame.exec();
    }
    // Counted before the other window shows, which turns this one inactive: a change it paints.
    const int paintsOfActions = actionPaints.paints;
    other->orderFront();
    otherTable->reloadData();
    presenter.flushFrame();
    QWidget* otherWidget = presenter.widgetForWindow(other);
    otherWidget->repaint();
    // The paints of its own showing (exposure, activation) come first and are not counted.
    PaintCounter settling(otherWidget);
    QEventLoop settle;
    QTimer::singleShot(300, &settle, &QEventLoop::quit);
    settle.exec();
    PaintCounter otherPaints(otherWidget);
    double beside = movePointerOver(widget, kMoves);

    std::printf("start to first painted main window: %.1f ms (goal < 500)\n", firstWindow);
    std::printf("10,000-row list, first frame:       %.2f ms\n", firstFrame);
    std::printf("scroll frame, median / 95th pct:    %.2f / %.2f ms (goal < 8)\n", scrolls[scrolls.size() / 2],
                scrolls[scrolls.size() * 95 / 100]);
    std::printf("resident memory:                    %.1f MB (goal < 150)\n", residentMegabytes);
    std::printf("pointer moving over one window:     %.3f ms of processor time per move (goal < 0.5)\n", alone);
    std::printf("  paints per move over a still list: %.2f (goal 0)\n", double(paintsWhilePointing) / kMoves);
    std::printf("paints per action changing nothing: %.2f (goal 0)\n", double(paintsOfActions) / kActions);
    std::printf("  time spent in another window:     %.3f ms per move, %d repaints in %d moves (goal 0; %d while it showed)\n",
                std::max(0.0, beside - alone), otherPaints.paints, kMoves, settling.paints);
    window->orderOut();
    other->orderOut();
    presenter.flushFrame();
    return 0;
}
