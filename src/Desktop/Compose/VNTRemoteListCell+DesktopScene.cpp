/*
 * Makes the table that shows a remote list's files, and the cells in it. The table keeps a factory
 * under VNTRemoteListCellID and builds cells when they are asked for; each new cell is laid out in
 * code, gets its outlets and is then woken. The checkbox and Cancel Upload send their actions to
 * the list, not to the cell.
 */
#include "Desktop/Compose/VNTRemoteListCell+DesktopScene.h"

#include <vector>

#include "Framework/RemoteList/VNTRemoteListCell.h"
#include "appkit/Accessibility.h"
#include "appkit/Button.h"
#include "appkit/Image.h"
#include "appkit/ProgressIndicator.h"
#include "appkit/TableColumn.h"
#include "appkit/TextField.h"
#include "Desktop/Lists/VNTErrorView+DesktopScene.h"
#include "Utilities/ui/VNTErrorButton.h"

namespace DesktopScene {
namespace {

// The height of a file's row: its name above its size.
constexpr double kFileRowHeight = 40;

kit::Ref<kit::View> makeFileCell(const kit::Ref<VNTRemoteList>& list, bool withCheckbox) {
    auto cell = kit::make<VNTRemoteListCell>(kit::Rect{0, 0, 360, kFileRowHeight});
    std::vector<kit::Ref<kit::View>> subviews;
    // Without a checkbox the texts still start at x 36, so its place stays empty.
    if (withCheckbox) {
        auto checkbox = kit::Button::checkboxWithTitle("", list, "checkboxAction:");
        checkbox->setFrame({8, 10, 20, 20});
        cell->setCheckbox(checkbox);
        subviews.push_back(checkbox);
    }
    auto title = kit::TextField::labelWithString("");
    title->setFrame({36, 20, 200, 16});
    auto subtitle = kit::TextField::labelWithString("");
    subtitle->setFrame({36, 4, 200, 14});
    auto progressView = kit::make<kit::View>(kit::Rect{240, 0, 120, 40});
    auto indicator = kit::make<kit::ProgressIndicator>(kit::Rect{0, 10, 90, 20});
    // A stop sign that cancels the file's upload.
    auto cancel = kit::Button::buttonWithTitle("", list, "cancelUploadAction:");
    cancel->setFrame({96, 10, 20, 20});
    cancel->setImage(kit::Image::imageNamed(kit::kImageNameStopProgressTemplate));
    cancel->setBordered(false);
    cancel->buttonCell()->setImagePosition(kit::CellImagePosition::ImageOnly);
    cancel->setToolTip("Cancel Upload");
    progressView->addSubview(indicator);
    progressView->addSubview(cancel);
    // The same frame as the progress view: its button at 96 lands at x 336 of the cell, where
    // Cancel Upload also stands.
    auto errorView = kit::make<kit::View>(kit::Rect{240, 0, 120, 40});
    auto errorButton = kit::make<VNTErrorButton>(kit::Rect{96, 10, 20, 20});
    errorButton->awakeFromNib();
    errorView->addSubview(errorButton);
    // The name and size take the row's width; the progress with Cancel and the error keep to
    // its right edge, beside them.
    title->setAutoresizingMask(kit::kViewWidthSizable);
    subtitle->setAutoresizingMask(kit::kViewWidthSizable);
    // In a cell widened from 360 to 460, the title grows from 200 to 300 and ends at 336, while
    // the progress view moves from 240 to 340, so the gap of 4 stays.
    progressView->setAutoresizingMask(kit::kViewMinXMargin);
    errorView->setAutoresizingMask(kit::kViewMinXMargin);
    // The labels are converted to the base reference because a braced list needs one element type.
    for (const auto& view : {kit::Ref<kit::View>(title), kit::Ref<kit::View>(subtitle), progressView, errorView}) {
        subviews.push_back(view);
    }
    for (const auto& view : subviews) {
        cell->addSubview(view);
    }
    cell->setTitleLabel(title);
    cell->setSubtitleLabel(subtitle);
    cell->setProgressView(progressView);
    cell->setProgressIndicator(indicator);
    cell->setCancelUploadButton(cancel);
    cell->setErrorView(errorView);
    cell->setErrorButton(errorButton);
    // Comes last, so that the cell wakes with its outlets set.
    cell->awakeFromNib();
    return cell;
}

}  // namespace

kit::Ref<VNTTableView> makeFilesTable(const kit::Ref<VNTRemoteList>& list, bool withCheckboxes) {
    auto table = kit::make<VNTTableView>(kit::Rect{0, 0, 360, 0});
    table->addTableColumn(kit::make<kit::TableColumn>("name"));
    kit::Accessibility::setLabel(table, "Files");
    table->setRowHeight(kFileRowHeight);
    table->setAllowsMultipleSelection(true);
    // Selected rows are filled, so that their text, drawn for a selection, reads.
    table->setRowConfiguration(makeRowConfiguration());
    // The table holds the factory and the list may hold the table, so a strong capture could keep
    // both alive. Once the list is gone, lock gives null and new cells get buttons without a
    // target.
    kit::WeakRef<VNTRemoteList> weakList = list;
    table->registerViewFactory(VNTRemoteListCellID, [weakList, withCheckboxes](const kit::Ref<kit::Object>&) {
        return makeFileCell(weakList.lock(), withCheckboxes);
    });
    return table;
}

}  // namespace DesktopScene
