#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

#include "PresenterTestSupport.h"
#include "appkit/Pasteboard.h"

namespace kit::qt::testing {
namespace {

// A drop area for files, as the file-link list and the status item's view are.
class FileDropArea : public View {
public:
    explicit FileDropArea(Rect frame) : View(frame) { registerForDraggedTypes({kPasteboardTypeFileURL}); }
    DragOperation draggingEntered(const Ref<DraggingInfo>& info) override {
        ++entered;
        return kDragOperationCopy;
    }
    DragOperation draggingUpdated(const Ref<DraggingInfo>& info) override {
        ++updated;
        return kDragOperationCopy;
    }
    void draggingExited(const Ref<DraggingInfo>& info) override { ++exited; }
    bool performDragOperation(const Ref<DraggingInfo>& info) override {
        dropped = info->draggingPasteboard()->readURLs();
        location = info->draggingLocation();
        return true;
    }
    int entered = 0;
    int updated = 0;
    int exited = 0;
    std::vector<URL> dropped;
    Point location;
};

class DropTargetTest : public PresenterTest {
protected:
    void SetUp() override {
        window->contentView()->addSubview(area);
        area->addSubview(label);
    }
    // Plays a file manager's drag over the point, then its drop there.
    static bool dragAndDrop(QWidget* widget, QPoint at, const QMimeData& mime) {
        QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(widget, &enter);
        if (!enter.isAccepted()) {
            return false;
        }
        QDropEvent drop(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(widget, &drop);
        return drop.isAccepted();
    }

    Ref<Window> window = make<Window>(Rect{100, 100, 400, 300});
    Ref<FileDropArea> area = make<FileDropArea>(Rect{0, 100, 400, 200});
    Ref<View> label = make<View>(Rect{10, 10, 100, 20});  // a subview of the area takes no drops itself
};

TEST_F(DropTargetTest, FilesFromAFileManagerReachTheViewUnderThePointer) {
    auto* widget = show(window);
    EXPECT_TRUE(widget->acceptDrops());
    QMimeData files;
    files.setData("text/uri-list", "file:///tmp/report%20one.pdf\r\nfile:///tmp/photo.jpg\r\n");
    QPoint overLabel = centreOf(label);
    EXPECT_TRUE(dragAndDrop(widget, overLabel, files));
    EXPECT_EQ(area->entered, 2);  // the drag's enter, then the drop's own
    EXPECT_EQ(area->dropped,
              (std::vector<URL>{URL::fileURLWithPath("/tmp/report one.pdf"), URL::fileURLWithPath("/tmp/photo.jpg")}));
    EXPECT_EQ(area->location, (Point{double(overLabel.x()), 300.0 - overLabel.y()}));
}

TEST_F(DropTargetTest, DragsNobodyTakesAreRefused) {
    auto* widget = show(window);
    QMimeData text;
    text.setText("just words");
    EXPECT_FALSE(dragAndDrop(widget, centreOf(area), text));  // no view takes plain text
    QMimeData files;
    files.setUrls({QUrl::fromLocalFile("/tmp/a.txt")});
    EXPECT_FALSE(dragAndDrop(widget, QPoint(200, 250), files));  // below the area
    EXPECT_TRUE(area->dropped.empty());
}

TEST_F(DropTargetTest, TheViewsUnderAMovingDragHearItEnterMoveAndExitAndItsDataIsTakenOnce) {
    auto* widget = show(window);
    auto beside = make<FileDropArea>(Rect{0, 0, 400, 100});  // below the first area
    window->contentView()->addSubview(beside);
    QMimeData files;
    files.setUrls({QUrl::fromLocalFile("/tmp/a.txt")});
    auto board = Pasteboard::pasteboardWithName(kPasteboardNameDrag);
    auto send = [&](QEvent::Type type, QPoint at) {
        QDragMoveEvent event(at, Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier, type);
        QApplication::sendEvent(widget, &event);
        return event.isAccepted();
    };

    EXPECT_TRUE(send(QEvent::DragEnter, QPoint(100, 100)));
    const long converted = board->changeCount();
    for (int x = 110; x < 200; x += 10) {
        EXPECT_TRUE(send(QEvent::DragMove, QPoint(x, 100)));
    }
    EXPECT_EQ(board->changeCount(), converted);  // moving on converts nothing again
    EXPECT_EQ(area->entered, 1);
    EXPECT_EQ(area->updated, 9);

    // Down onto the other area: the first hears the drag exit, the other enter.
    EXPECT_TRUE(send(QEvent::DragMove, QPoint(200, 250)));
    EXPECT_EQ(area->exited, 1);
    EXPECT_EQ(beside->entered, 1);

    // Out of the window: the view that has the drag hears it exit.
    QDragLeaveEvent leave;
    QApplication::sendEvent(widget, &leave);
    EXPECT_EQ(beside->exited, 1);
    EXPECT_EQ(area->exited, 1);
    EXPECT_EQ(board->changeCount(), converted);

    // Back in, and dropped: taken in again once, and the view plays the drop without an exit.
    EXPECT_TRUE(send(QEvent::DragEnter, QPoint(200, 250)));
    QDropEvent drop(QPointF(200, 250), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &drop);
    EXPECT_TRUE(drop.isAccepted());
    EXPECT_EQ(beside->dropped, std::vector<URL>{URL::fileURLWithPath("/tmp/a.txt")});
    EXPECT_EQ(beside->exited, 1);
}

TEST_F(DropTargetTest, AFileDropIsTakenAsACopyNeverAsAMove) {
    auto* widget = show(window);
    QMimeData files;
    files.setUrls({QUrl::fromLocalFile("/tmp/original.pdf")});
    struct Case {
        Qt::DropActions offered;
        Qt::DropAction proposed;  // what the source would like (a file manager's Shift)
        Qt::DropAction taken;     // what the client answers
    };
    const Case cases[] = {
        {Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, Qt::MoveAction, Qt::CopyAction},
        {Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, Qt::LinkAction, Qt::CopyAction},
        {Qt::CopyAction | Qt::MoveAction, Qt::CopyAction, Qt::CopyAction},
        {Qt::MoveAction, Qt::MoveAction, Qt::IgnoreAction},
    };
    for (const auto& c : cases) {
        area->dropped.clear();
        QPoint at = centreOf(area);
        QDragEnterEvent enter(at, c.offered, &files, Qt::LeftButton, Qt::NoModifier);
        enter.setDropAction(c.proposed);
        QApplication::sendEvent(widget, &enter);
        EXPECT_EQ(enter.isAccepted(), c.taken != Qt::IgnoreAction);
        EXPECT_EQ(enter.dropAction(), c.taken == Qt::IgnoreAction ? c.proposed : c.taken);
        QDropEvent drop(QPointF(at), c.offered, &files, Qt::LeftButton, Qt::NoModifier);
        drop.setDropAction(c.proposed);
        QApplication::sendEvent(widget, &drop);
        EXPECT_EQ(drop.isAccepted(), c.taken != Qt::IgnoreAction);
        EXPECT_EQ(drop.dropAction(), c.taken == Qt::IgnoreAction ? c.proposed : c.taken);
        // A drag that could only move the file uploads nothing.
        EXPECT_EQ(area->dropped.size(), c.taken == Qt::IgnoreAction ? 0u : 1u);
    }
}

}  // namespace
}  // namespace kit::qt::testing
