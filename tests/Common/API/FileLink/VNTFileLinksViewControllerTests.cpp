/*
 * Feeds client info and errors to a file-links controller and checks what its subclass hook hears
 * and when the error view is used. The fixture gives a test a fresh controller joined to an empty
 * list and an error view. A test then changes the client info or the list and reads the outcome
 * from the controller, the recorder or the view.
 */
#include <gtest/gtest.h>

#include <vector>

#include "../ApiTestSupport.h"
#include "Common/API/FileLink/VNTFileLinksViewController.h"
#include "Utilities/NSError+VantoraUtils.h"
#include "Utilities/ui/VNTErrorView.h"

namespace {

// Records what the controller tells its subclass about the file-link permission.
class RecordingFileLinksController : public VNTFileLinksViewController {
public:
    void updateViewsForFileLinksEnabled(bool enabled) override { told.push_back(enabled); }
    std::vector<bool> told;
};

class FileLinksViewControllerTest : public ApiTest {
protected:
    void SetUp() override {
        ApiTest::SetUp();
        controller->setRemoteList(list);
        controller->setErrorView(errorView);
    }

    kit::Ref<RecordingFileLinksController> controller = kit::make<RecordingFileLinksController>();
    kit::Ref<VNTRemoteFileLinks> list = kit::make<VNTRemoteFileLinks>();
    kit::Ref<VNTErrorView> errorView = kit::make<VNTErrorView>();
};

TEST_F(FileLinksViewControllerTest, TheSubclassHearsOnlyWhenThePermissionChanges) {
    EXPECT_FALSE(controller->fileLinksDisabled());
    EXPECT_EQ(controller->fileLinks(), list);
    const struct {
        nlohmann::json clientInfo;
        bool disabled;
    } steps[] = {
        {{{"can_use_filelinks", true}}, false},
        {{{"can_use_filelinks", false}}, true},
        {{{"can_use_filelinks", false}}, true},
        {{{"can_use_filelinks", "yes"}}, false},
    };
    // The steps share one controller, so each starts from the state the previous one left and
    // their order matters. The repeated false adds no call, and the text "yes" lifts the ban
    // again, so the hook hears false, then true.
    for (const auto& step : steps) {
        controller->apiClientInfoChanged(step.clientInfo);
        EXPECT_EQ(controller->fileLinksDisabled(), step.disabled) << step.clientInfo;
    }
    // Nothing for the first, which matches the start; then each change once.
    EXPECT_EQ(controller->told, (std::vector<bool>{false, true}));
}

TEST_F(FileLinksViewControllerTest, AnErrorIsShownInTheErrorViewOnlyWhileTheListIsEmpty) {
    const auto error = VantoraUtils::defaultDomainErrorWithCode(101, "The list could not be loaded", "Offline");
    EXPECT_TRUE(controller->showErrorInErrorView(error));
    EXPECT_EQ(errorView->presentingError(), error);

    // Cleared by hand, because the error left from the first call would make the last check fail
    // even if the second call showed nothing.
    errorView->setPresentingError(nullptr);
    auto link = kit::make<VNTFileLink>(nlohmann::json{{"id", "lnk-1"}, {"filename", "a.txt"}});
    list->appendItem(link);
    EXPECT_FALSE(controller->showErrorInErrorView(error));
    EXPECT_FALSE(errorView->presentingError());
}

}  // namespace
