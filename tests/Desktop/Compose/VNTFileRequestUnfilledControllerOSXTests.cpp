/*
 * Tests the sheet that points the user to the missing recipients or subject of a file request. The
 * fixture presents it on a host controller in a shown window, with blocks that note which field
 * was asked for. Clicking a button has to run its block and close the sheet, and the sheet has to
 * close even when no block is set.
 */
#include <gtest/gtest.h>

#include "../../Utilities/ui/InterfaceTestSupport.h"
#include "Desktop/Compose/VNTFileRequestUnfilledControllerOSX.h"
#include "appkit/Window.h"

namespace {

// A window whose controller presents the sheet of the missing fields.
class UnfilledSheetTest : public vnt::testing::ManualClockTest {
protected:
    void SetUp() override {
        ManualClockTest::SetUp();
        host->setView(kit::make<kit::View>(kit::Rect{0, 0, 400, 300}));
        window->setContentViewController(host);
        window->makeKeyAndOrderFront();
        sheet->setHighlightRecipients([this] { taken.push_back("recipients"); });
        sheet->setHighlightSubject([this] { taken.push_back("subject"); });
        host->presentViewControllerAsSheet(sheet);
    }

    kit::Ref<kit::ViewController> host = kit::make<kit::ViewController>();
    kit::Ref<kit::Window> window = kit::make<kit::Window>();
    kit::Ref<VNTFileRequestUnfilledControllerOSX> sheet = VNTFileRequestUnfilledControllerOSX::unfilledSheet();
    std::vector<std::string> taken;
};

TEST_F(UnfilledSheetTest, EachButtonTakesTheUserToItsFieldAndClosesTheSheet) {
    struct Case {
        const char* field;
        // A pointer to the getter lets the table name a button before the test has a sheet to ask.
        kit::Ref<kit::Button> (VNTFileRequestUnfilledController::*button)() const;
    };
    const Case cases[] = {
        {"recipients", &VNTFileRequestUnfilledController::recipientsButton},
        {"subject", &VNTFileRequestUnfilledController::subjectButton},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        taken.clear();
        // SetUp has presented the sheet for the first case; the click there closes it, so the
        // second case presents the same sheet again.
        if (!window->attachedSheet()) {
            host->presentViewControllerAsSheet(sheet);
        }
        ASSERT_TRUE(window->attachedSheet());
        auto button = ((*sheet).*(c.button))();
        ASSERT_TRUE(button);
        button->performClick(nullptr);
        // Comparing the whole list also proves that the other field's block did not run.
        EXPECT_EQ(taken, std::vector<std::string>{c.field});
        EXPECT_FALSE(window->attachedSheet());
        EXPECT_TRUE(host->presentedViewControllers().empty());
    }
}

// Clearing the block leaves the action nothing to call, and closing must not depend on it.
TEST_F(UnfilledSheetTest, AnActionWithoutABlockStillClosesTheSheet) {
    sheet->setHighlightSubject(nullptr);
    ASSERT_TRUE(sheet->performAction("highlightSubjectAction:", nullptr));
    EXPECT_TRUE(taken.empty());
    EXPECT_FALSE(window->attachedSheet());
}

}  // namespace
