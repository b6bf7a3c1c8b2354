#include <QApplication>
#include <QDrag>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTest>

#include "PresenterTestSupport.h"
#include "appkit/Pasteboard.h"
#include "appkit/TableView.h"
#include "qt/QtPlatformPieces.h"

namespace kit::qt::testing {
namespace {

// A dragged link: its URL and text at once, and a page that is written into the folder only
// when a receiver asks for the file URL.
class PromisedPage : public Object, public PasteboardWriting {
public:
    PromisedPage(QString folder, long row, int& writes) : folder_(std::move(folder)), row_(row), writes_(writes) {}
    std::vector<std::string> writableTypesForPasteboard(const Ref<Pasteboard>&) override {
        return {kPasteboardTypeFileURL, kPasteboardTypeURL, kPasteboardTypeString};
    }
    std::optional<PasteboardValue> pasteboardPropertyListForType(const std::string& type) override {
        if (type == kPasteboardTypeFileURL) {
            ++writes_;
            QString path = folder_ + "/link-" + QString::number(row_) + ".html";
            QFile page(path);
            if (!page.open(QIODevice::WriteOnly) || page.write("<meta http-equiv=\"refresh\">") < 0) {
                return std::nullopt;
            }
            return PasteboardValue(URL::fileURLWithPath(path.toStdString()).absoluteString());
        }
        return PasteboardValue(url(row_));
    }
    static std::string url(long row) { return "https://files.example.com/l/" + std::to_string(row); }

private:
    QString folder_;
    long row_;
    int& writes_;
};

class Links : public TableViewDataSource {
public:
    explicit Links(QString folder) : folder_(std::move(folder)) {}
    long numberOfRowsInTableView(const Ref<TableView>&) override { return 3; }
    Ref<Object> tableViewPasteboardWriterForRow(const Ref<TableView>&, long row) override {
        return make<PromisedPage>(folder_, row, writes);
    }
    void tableViewDraggingSessionEnded(const Ref<TableView>&, const Ref<DraggingSession>& session, Point,
                                       DragOperation operation) override {
        endings.push_back(operation);
        EXPECT_TRUE(session->hasEnded());
    }
    int writes = 0;
    std::vector<DragOperation> endings;

private:
    QString folder_;
};

// Takes dropped links, as a list of this program would.
class LinkDropArea : public View {
public:
    using View::View;
    DragOperation draggingEntered(const Ref<DraggingInfo>&) override { return kDragOperationCopy; }
    bool performDragOperation(const Ref<DraggingInfo>& info) override {
        source = info->draggingSource();
        dropped = info->draggingPasteboard()->stringForType(kPasteboardTypeURL).value_or("");
        return true;
    }
    Ref<Object> source;
    std::string dropped;
};

class DragSourceTest : public PresenterTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        table->addTableColumn(make<TableColumn>("Name"));
        table->setDataSource(links);
        table->reloadData();
        // As the file-link list: copies to other programs, nothing within this one.
        table->setDraggingSourceOperationMask(kDragOperationCopy, false);
        table->setDraggingSourceOperationMask(kDragOperationNone, true);
        window->contentView()->addSubview(table);
    }
    void TearDown() override {
        setRunner(nullptr);
        PresenterTest::TearDown();
    }
    // Puts a stand-in for the desktop's drag manager in the presenter's drag source.
    static void setRunner(QtDragSource::Runner runner) {
        QtPlatformPieces::shared()->dragSource().setRunner(std::move(runner));
    }
    // The centre of the row in the window's widget.
    QPoint rowCentre(long row) { return presenter().rectInWidget(table, table->rectOfRow(row)).center(); }
    // Presses the left button at the point, moves it by the offset with the button down and
    // lets go there.
    static void mouseDrag(QWidget* widget, QPoint from, QPoint by) {
        QTest::mousePress(widget, Qt::LeftButton, Qt::NoModifier, from);
        QPointF to(from + by);
        QMouseEvent move(QEvent::MouseMove, to, widget->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(widget, &move);
        QTest::mouseRelease(widget, Qt::LeftButton, Qt::NoModifier, from + by);
    }

    QTemporaryDir folder;
    std::shared_ptr<Links> links = std::make_shared<Links>(folder.path());
    Ref<Window> window = make<Window>(Rect{100, 100, 400, 300});
    Ref<TableView> table = make<TableView>(Rect{0, 0, 400, 300});
};

TEST_F(DragSourceTest, ARowDraggedOutCarriesItsLinkAndWritesThePromisedPageOnlyWhenAReceiverTakesIt) {
    auto* widget = show(window);
    int runs = 0;
    setRunner([&](QDrag& drag, Qt::DropActions actions, Qt::DropAction preferred) {
        ++runs;
        EXPECT_EQ(actions, Qt::DropActions(Qt::CopyAction));
        EXPECT_EQ(preferred, Qt::CopyAction);
        EXPECT_EQ(drag.pixmap().deviceIndependentSize(), QSizeF(400, 24));  // the dragged row
        const QMimeData* mime = drag.mimeData();
        EXPECT_TRUE(mime->hasUrls());
        EXPECT_TRUE(mime->hasText());
        // Looking at the drag and reading its text writes nothing.
        EXPECT_EQ(mime->text().toStdString(), PromisedPage::url(1));
        EXPECT_EQ(links->writes, 0);
        // A receiver that takes the files gets the page, written then and only once.
        QString page = folder.path() + "/link-1.html";
        EXPECT_EQ(mime->urls(), QList<QUrl>{QUrl::fromLocalFile(page)});
        EXPECT_EQ(mime->data("text/uri-list"), QUrl::fromLocalFile(page).toEncoded() + "\r\n");
        EXPECT_EQ(links->writes, 1);
        EXPECT_TRUE(QFile::exists(page));
        return Qt::CopyAction;
    });
    mouseDrag(widget, rowCentre(1), QPoint(30, 0));
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(links->endings, std::vector<DragOperation>{kDragOperationCopy});
    // The row was selected by the press that started the drag.
    EXPECT_EQ(table->selectedRow(), 1);
}

TEST_F(DragSourceTest, ASelectedRowDragsTheWholeSelectionAndADragNobodyTakesEndsWithNoOperation) {
    table->setAllowsMultipleSelection(true);
    table->selectRowIndexes(IndexSet{0, 2}, false);
    auto* widget = show(window);
    QStringList texts;
    setRunner([&](QDrag& drag, Qt::DropActions, Qt::DropAction) {
        texts = drag.mimeData()->text().split('\n');
        return Qt::IgnoreAction;
    });
    mouseDrag(widget, rowCentre(2), QPoint(0, 10));
    EXPECT_EQ(texts, (QStringList{QString::fromStdString(PromisedPage::url(0)),
                                  QString::fromStdString(PromisedPage::url(2))}));
    EXPECT_EQ(links->endings, std::vector<DragOperation>{kDragOperationNone});
    EXPECT_EQ(links->writes, 0);
    EXPECT_EQ(table->selectedRowIndexes(), (IndexSet{0, 2}));
    // Without a drag the press selects its row alone when the mouse goes up.
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, rowCentre(2));
    EXPECT_EQ(table->selectedRowIndexes(), IndexSet{2});
}

TEST_F(DragSourceTest, AShortMoveOrAPressBelowTheRowsStartsNoDrag) {
    auto* widget = show(window);
    int runs = 0;
    setRunner([&](QDrag&, Qt::DropActions, Qt::DropAction) {
        ++runs;
        return Qt::IgnoreAction;
    });
    mouseDrag(widget, rowCentre(0), QPoint(2, 1));
    mouseDrag(widget, QPoint(200, 20), QPoint(40, 0));  // above the rows
    EXPECT_EQ(runs, 0);
    EXPECT_TRUE(links->endings.empty());
}

TEST_F(DragSourceTest, ADropInThisProgramComesWithItsSourceAndOnlyWhereTheSourceAllowsIt) {
    auto target = make<Window>(Rect{600, 100, 300, 200});
    auto area = make<LinkDropArea>(Rect{0, 0, 300, 200});
    area->registerForDraggedTypes({kPasteboardTypeURL});
    target->contentView()->addSubview(area);
    auto* targetWidget = show(target);
    auto* widget = show(window);
    bool accepted = false;
    setRunner([&](QDrag& drag, Qt::DropActions, Qt::DropAction) {
        QPoint at(150, 100);
        QDragEnterEvent enter(at, Qt::CopyAction, drag.mimeData(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(targetWidget, &enter);
        QDropEvent drop(QPointF(at), Qt::CopyAction, drag.mimeData(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(targetWidget, &drop);
        accepted = drop.isAccepted();
        return accepted ? Qt::CopyAction : Qt::IgnoreAction;
    });
    mouseDrag(widget, rowCentre(0), QPoint(30, 0));
    // The list allows nothing within the program: refused, and no page written for it.
    EXPECT_FALSE(accepted);
    EXPECT_EQ(links->writes, 0);
    EXPECT_TRUE(area->dropped.empty());

    table->setDraggingSourceOperationMask(kDragOperationCopy, true);
    mouseDrag(widget, rowCentre(0), QPoint(30, 0));
    EXPECT_TRUE(accepted);
    EXPECT_EQ(area->dropped, PromisedPage::url(0));
    EXPECT_EQ(area->source, table);
    EXPECT_EQ(links->endings, (std::vector<DragOperation>{kDragOperationNone, kDragOperationCopy}));
}

}  // namespace
}  // namespace kit::qt::testing
