#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "../../Utilities/ui/InterfaceTestSupport.h"
#include "appkit/Event.h"
#include "appkit/TableColumn.h"
#include "appkit/TableView.h"
#include "Framework/RemoteList/VNTRemoteListCell.h"
#include "Utilities/NSError+VantoraUtils.h"
#include "Utilities/ui/NSView+VantoraUtils_TableView.h"
#include "Utilities/ui/NSView+VantoraUtilsTracking.h"
#include "Utilities/ui/VNTTrackingView.h"

using kit::Ref;

namespace {

// Plays the list behind the rows: it knows which item each cell shows, takes the cancel
// button's action as the list does and makes one row of cells through its table.
class ListStandIn : public kit::Object,
                    public kit::ActionTarget,
                    public kit::TableViewDataSource,
                    public kit::TableViewDelegate {
public:
    ListStandIn() {
        // The action brings only its sender, so the cell is found by going up from the button, and
        // the cell's address then gives the item. A sender outside a cell is recorded as "?",
        // which no test expects.
        registerAction("cancelUploadAction:", [this](const Ref<kit::Object>& sender) {
            auto cell = VantoraUtils_TableView::ancestorCellView(std::dynamic_pointer_cast<kit::View>(sender));
            cancelled.push_back(cell ? itemOfCell[cell.get()] : "?");
        });
    }
    long numberOfRowsInTableView(const Ref<kit::TableView>&) override { return 1; }
    Ref<kit::View> tableViewViewForTableColumn(const Ref<kit::TableView>& table, const Ref<kit::TableColumn>&,
                                               long) override {
        // The cell is handed over unfilled, so after a reload a test sees just what the cell
        // itself has reset.
        return table->makeViewWithIdentifier(VNTRemoteListCellID, nullptr);
    }

    // Keyed by address alone: an entry neither keeps its cell alive nor goes away with it.
    std::map<kit::View*, std::string> itemOfCell;
    std::vector<std::string> cancelled;
};

class RemoteListCellTest : public vnt::testing::ManualClockTest {
protected:
    void SetUp() override {
        ManualClockTest::SetUp();
        window->setContentView(content);
        window->orderFront();
        cell = makeCell();
        content->addSubview(cell);
        // Steps put off while the cell was built run here, before the test body starts to measure
        // time.
        advance(1);
    }
    void TearDown() override {
        advance(1);  // the tool box's pending steps run now, not during the next test
        ManualClockTest::TearDown();
    }

    // A row cell as its interface file lays it out: the two status views start hidden.
    Ref<VNTRemoteListCell> makeCell() {
        auto row = kit::make<VNTRemoteListCell>(kit::Rect{0, 0, 300, 40});
        // Fades are looked up as animations on a view's layer, so the views that fade need one
        // before the first filling.
        auto layered = [](kit::Rect frame) {
            auto view = kit::make<kit::View>(frame);
            view->setWantsLayer(true);
            return view;
        };
        auto title = kit::TextField::labelWithString("");
        auto subtitle = kit::TextField::labelWithString("");
        auto checkbox = kit::Button::checkboxWithTitle("", nullptr, "");
        auto box = kit::make<VNTToolBox>(kit::Rect{0, 0, 300, 40});
        auto background = layered({0, 0, 300, 40});
        auto tools = layered({200, 5, 100, 30});
        tools->addSubview(kit::Button::buttonWithTitle("Delete", nullptr, ""));
        box->addSubview(background);
        box->addSubview(tools);
        // mouseOverRow sends its event to the tracking view of this box and uses it without a
        // check, so tracking must be on.
        VantoraUtils::setTrackingMouse(box, true);
        box->setTools(tools);
        box->setBackground(background);
        tools->setHidden(true);
        background->setHidden(true);

        auto errorView = layered({250, 0, 50, 40});
        auto errorButton = kit::make<VNTErrorButton>(kit::Rect{0, 10, 20, 20});
        errorButton->setWantsLayer(true);
        errorButton->setAutoShow(true);
        // The target is the row, so a click runs the cell's own recoveryError: with the error it
        // presents at that moment.
        auto retry = kit::Button::buttonWithTitle("Retry", row, "recoveryError:");
        errorView->addSubview(errorButton);
        errorView->addSubview(retry);
        errorView->setHidden(true);

        auto progressView = layered({150, 0, 150, 40});
        auto indicator = kit::make<kit::ProgressIndicator>(kit::Rect{0, 10, 100, 20});
        indicator->setHidden(true);
        // The target is the list, not the row: the cell takes no part in a cancel beyond being the
        // ancestor that the list finds.
        auto cancel = kit::Button::buttonWithTitle("Cancel", list, "cancelUploadAction:");
        progressView->addSubview(indicator);
        progressView->addSubview(cancel);
        progressView->setHidden(true);

        for (const auto& view : std::vector<Ref<kit::View>>{title, subtitle, checkbox, box, errorView, progressView}) {
            row->addSubview(view);
        }
        // These calls stand in for the connections an interface file would make. They come before
        // awakeFromNib, so that a view finds its parts in place when it wakes.
        row->setTitleLabel(title);
        row->setSubtitleLabel(subtitle);
        row->setCheckbox(checkbox);
        row->setTools(box);
        row->setErrorView(errorView);
        row->setErrorButton(errorButton);
        row->setProgressView(progressView);
        row->setProgressIndicator(indicator);
        row->setCancelUploadButton(cancel);
        // The cell is given no reference to its Retry button, so the fixture keeps it here for the
        // test that clicks it.
        retryButtons[row.get()] = retry;
        // The inner views wake before the row that holds them.
        box->awakeFromNib();
        errorButton->awakeFromNib();
        row->awakeFromNib();
        return row;
    }

    // Fills the fixture's current cell the way a row is filled: both values first, then one
    // update, so the views are chosen from the pair and not from a half-set state. Null means no
    // error or no progress.
    void fill(const Ref<kit::Error>& error, const Ref<kit::Progress>& progress) {
        cell->setPresentingError(error);
        cell->setProgress(progress);
        cell->updateSubviews();
    }
    // Hands the event straight to the tracking view, so no real pointer has to be over the window.
    void mouseOverRow() {
        VantoraUtils::trackingView(cell->tools())
            ->mouseEntered(kit::Event::otherEvent(kit::EventType::MouseEntered, window));
    }
    // True only while the animation is still attached to the layer. The view must have a layer, as
    // it is used unchecked.
    static bool fading(const Ref<kit::View>& view, const char* key) {
        return view->layer()->animationForKey(key) != nullptr;
    }

    Ref<ListStandIn> list = kit::make<ListStandIn>();
    Ref<kit::Window> window = kit::make<kit::Window>(kit::Rect{0, 0, 300, 100});
    Ref<kit::View> content = kit::make<kit::View>(kit::Rect{0, 0, 300, 100});
    std::map<kit::View*, Ref<kit::Button>> retryButtons;
    Ref<VNTRemoteListCell> cell;
    Ref<kit::Error> failure =
        VantoraUtils::defaultDomainErrorWithCode(VNTLocalFailureErrorCode, "Upload failed", "The connection was lost.");
    // With 200 units, 50 completed ones make a fraction of 0.25.
    Ref<kit::Progress> upload = kit::Progress::withTotalUnitCount(200);
};

// An error wins over a progress, and the tools may show only when there is neither. The fourth
// case is the telling one: with both set, the error view shows and the progress view stays away.
TEST_F(RemoteListCellTest, AnErrorHidesTheProgressAndBothKeepTheToolsAway) {
    struct Case {
        const char* name;
        bool error, progress;
        bool errorShown, progressShown, toolsMayShow;
    };
    const std::vector<Case> cases = {
        {"idle", false, false, false, false, true},
        {"failed", true, false, true, false, false},
        {"uploading", false, true, false, true, false},
        {"failed while uploading", true, true, true, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a new cell, so a view left showing by one case can't decide the next.
        cell->removeFromSuperview();
        cell = makeCell();
        content->addSubview(cell);
        // The mouse comes in before the filling, so the tools have a reason to show and only the
        // error or progress can keep them away.
        mouseOverRow();
        fill(c.error ? failure : nullptr, c.progress ? upload : nullptr);
        advance(0.5);

        EXPECT_EQ(cell->errorViewVisible(), c.errorShown);
        EXPECT_EQ(cell->progressViewVisible(), c.progressShown);
        EXPECT_EQ(cell->errorView()->isHidden(), !c.errorShown);
        EXPECT_EQ(cell->progressView()->isHidden(), !c.progressShown);
        // With an error over a running upload the indicator must also be hidden and stopped, not
        // just covered by its hidden parent.
        EXPECT_EQ(cell->progressIndicator()->isHidden(), !c.progressShown);
        EXPECT_EQ(cell->progressIndicator()->isAnimating(), c.progressShown);
        // canShow returns a function, and the second pair of parentheses asks it for its answer
        // now.
        EXPECT_EQ(cell->tools()->canShow()(), c.toolsMayShow);
        EXPECT_EQ(cell->tools()->toolsHidden(), !c.toolsMayShow) << "the mouse is over the row";
        EXPECT_EQ(cell->tools()->tools()->isHidden(), !c.toolsMayShow);
        EXPECT_EQ(cell->errorButton()->presentingError(), c.error ? failure : nullptr);
    }
}

TEST_F(RemoteListCellTest, ClearingTheErrorOfARunningUploadBringsBackItsProgress) {
    upload->setCompletedUnitCount(50);
    fill(failure, upload);
    advance(0.5);
    // The indicator takes its value, 50 / 200 = 0.25, even while the error hides it, so it is
    // right once the error goes.
    EXPECT_DOUBLE_EQ(cell->progressIndicator()->doubleValue(), 0.25);

    fill(nullptr, upload);
    // The two views cross-fade: the progress view must be unhidden at once for its fade to be
    // seen, while the error view is hidden only when its own fade is over.
    EXPECT_TRUE(fading(cell->errorView(), "fadeOut"));
    EXPECT_TRUE(fading(cell->progressView(), "fadeIn"));
    EXPECT_FALSE(cell->progressView()->isHidden());
    EXPECT_TRUE(cell->progressIndicator()->isAnimating());
    EXPECT_EQ(cell->errorButton()->presentingError(), nullptr);
    advance(0.5);
    EXPECT_TRUE(cell->errorView()->isHidden());

    // The upload ends: the progress fades out, and the tools may show again.
    mouseOverRow();
    fill(nullptr, nullptr);
    EXPECT_TRUE(fading(cell->progressView(), "fadeOut"));
    // The indicator stops and hides at once, although the view around it is still fading out.
    EXPECT_TRUE(cell->progressIndicator()->isHidden());
    EXPECT_FALSE(cell->progressIndicator()->isAnimating());
    advance(0.5);
    EXPECT_TRUE(cell->progressView()->isHidden());
    EXPECT_FALSE(cell->tools()->tools()->isHidden());
}

TEST_F(RemoteListCellTest, RefillingInTheSameStateAnimatesNothing) {
    fill(failure, nullptr);
    EXPECT_TRUE(fading(cell->errorView(), "fadeIn"));
    EXPECT_TRUE(fading(cell->errorButton(), "fadeIn"));
    advance(0.5);
    // The first fade must be gone by now, or the checks after the second filling would take it for
    // a new one.
    ASSERT_FALSE(fading(cell->errorView(), "fadeIn"));

    fill(failure, nullptr);
    EXPECT_FALSE(fading(cell->errorView(), "fadeIn"));
    EXPECT_FALSE(fading(cell->errorButton(), "fadeIn"));
    EXPECT_FALSE(cell->errorView()->isHidden());
}

TEST_F(RemoteListCellTest, RetryRunsTheErrorsRetryBlocksOnce) {
    std::vector<std::string> retried;
    auto failedUpload = VantoraUtils::defaultDomainErrorWithCode(VNTLocalFailureErrorCode, "Upload failed", "Lost.",
                                                                 [&] { retried.push_back("upload"); });
    // The list's error wraps the upload's error, and each has its own block. One click has to run
    // both, the inner one first, which gives "upload" and then "list".
    auto failedList = VantoraUtils::errorWithRecovery([&] { retried.push_back("list"); }, failedUpload);
    fill(failedList, nullptr);
    retryButtons[cell.get()]->performClick(nullptr);
    EXPECT_EQ(retried, (std::vector<std::string>{"upload", "list"}));

    fill(nullptr, nullptr);
    // Called directly with the error already cleared: the count stays at 2, so the cell keeps no
    // old error to retry.
    cell->recoveryError(nullptr);
    EXPECT_EQ(retried.size(), 2u) << "no error, nothing to retry";
}

TEST_F(RemoteListCellTest, CancelReachesTheListWithTheRowsItem) {
    list->itemOfCell[cell.get()] = "upload-7";
    fill(nullptr, upload);
    cell->cancelUploadButton()->performClick(nullptr);
    EXPECT_EQ(list->cancelled, std::vector<std::string>{"upload-7"});
}

TEST_F(RemoteListCellTest, AReusedCellStartsWithoutErrorOrProgress) {
    auto table = kit::make<kit::TableView>(kit::Rect{0, 0, 300, 0});
    table->addTableColumn(kit::make<kit::TableColumn>("name"));
    // The table gets cells with all their parts connected, since the checks below read the status
    // views and the buttons.
    table->registerViewFactory(VNTRemoteListCellID, [this](const Ref<kit::Object>&) { return makeCell(); });
    table->setDataSource(list);
    table->setDelegate(list);
    content->addSubview(table);
    table->reloadData();
    auto row = std::dynamic_pointer_cast<VNTRemoteListCell>(table->viewAtColumn(0, 0, false));
    ASSERT_NE(row, nullptr);
    // From here on fill acts on the table's cell and no longer on the one from SetUp.
    cell = row;
    fill(failure, upload);
    // Disabled on purpose, so that the reset has something to undo.
    row->cancelUploadButton()->setEnabled(false);
    advance(0.5);

    table->reloadData();  // the row's cell goes back to the table and comes out again
    // It must be the same object, because a newly made cell would pass the checks below without
    // any reset.
    ASSERT_EQ(table->viewAtColumn(0, 0, false), row);
    EXPECT_TRUE(row->errorView()->isHidden());
    EXPECT_TRUE(row->progressView()->isHidden());
    EXPECT_TRUE(row->cancelUploadButton()->isEnabled());
    EXPECT_EQ(row->presentingError(), nullptr);
    EXPECT_EQ(row->progress(), nullptr);
    EXPECT_FALSE(row->errorViewVisible());
    EXPECT_FALSE(row->progressViewVisible());
    EXPECT_EQ(row->errorButton()->presentingError(), failure) << "left for the next filling";

    // Filled again with an upload, the progress view fades in.
    fill(nullptr, upload);
    // The fade shows that the reset also cleared the remembered visibility; a cell that still
    // counted its progress view as visible would have no change to animate.
    EXPECT_TRUE(fading(row->progressView(), "fadeIn"));
    EXPECT_FALSE(row->progressView()->isHidden());
}

}  // namespace
