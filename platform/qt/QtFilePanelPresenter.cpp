/*
 * Registers show with SavePanel for as long as the presenter lives. For a panel, show makes a
 * dialog, lets configure copy the panel's settings into it and returns at once; the choice or the
 * cancel arrives later through the dialog's signals and is passed to the panel. No state is kept
 * here: the dialog frees itself, and its connections hold the panel.
 */
#include "qt/QtFilePanelPresenter.h"

#include <QFileDialog>
#include <QStringList>

#include "appkit/OpenPanel.h"
#include "qt/QtPresenter.h"

namespace kit::qt {
namespace {

// Reads the panel once, before the dialog shows. An empty type list, message or prompt is not
// passed on, so Qt's defaults stay in place.
void configure(QFileDialog& dialog, const Ref<SavePanel>& panel) {
    if (auto open = std::dynamic_pointer_cast<OpenPanel>(panel)) {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        // Folder mode applies only when files are ruled out; a panel that allows both gets a file
        // mode.
        if (open->canChooseDirectories() && !open->canChooseFiles()) {
            dialog.setFileMode(QFileDialog::Directory);
            dialog.setOption(QFileDialog::ShowDirsOnly);
        } else {
            dialog.setFileMode(open->allowsMultipleSelection() ? QFileDialog::ExistingFiles
                                                               : QFileDialog::ExistingFile);
        }
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.selectFile(QString::fromStdString(panel->nameFieldStringValue()));
    }
    if (panel->directoryURL()) {
        dialog.setDirectory(QString::fromStdString(panel->directoryURL()->path()));
    }
    // All extensions go into one filter: png and jpg become "*.png *.jpg", so files of either type
    // show together.
    if (!panel->allowedFileTypes().empty()) {
        QStringList patterns;
        for (const auto& type : panel->allowedFileTypes()) {
            patterns << QStringLiteral("*.") + QString::fromStdString(type);
        }
        dialog.setNameFilter(patterns.join(QLatin1Char(' ')));
    }
    if (!panel->message().empty()) {
        dialog.setWindowTitle(QString::fromStdString(panel->message()));
    }
    if (!panel->prompt().empty()) {
        dialog.setLabelText(QFileDialog::Accept, QString::fromStdString(panel->prompt()));
    }
    dialog.setOption(QFileDialog::ReadOnly, !panel->canCreateDirectories());
}

}  // namespace

QtFilePanelPresenter::QtFilePanelPresenter() { SavePanel::setAnswerProvider(&QtFilePanelPresenter::show); }

QtFilePanelPresenter::~QtFilePanelPresenter() { SavePanel::setAnswerProvider(nullptr); }

std::optional<SavePanel::Answer> QtFilePanelPresenter::show(const Ref<SavePanel>& panel) {
    auto* presenter = QtPresenter::shared();
    if (!presenter) {
        return SavePanel::Answer{};  // as the model answers without a screen
    }
    auto sheetParent = panel->sheetParent();
    QWidget* parent = sheetParent ? presenter->widgetForWindow(sheetParent) : nullptr;
    auto* dialog = new QFileDialog(parent);
    // Nothing waits for the dialog or keeps a pointer to it, so it deletes itself on closing,
    // which also drops the panel references held by its connections.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // A sheet blocks the window it belongs to; without a parent widget the dialog blocks the whole
    // application.
    dialog->setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    configure(*dialog, panel);
    // Qt's own dialog tells its choice only through its files and its acceptance (the URL
    // signals come from native dialogs): the accepted dialog's selection is the answer.
    QObject::connect(dialog, &QDialog::accepted, dialog, [panel, dialog] {
        std::vector<URL> urls;
        for (const auto& url : dialog->selectedUrls()) {
            // URLs that are not local files are dropped, so the list handed to the panel can be
            // shorter than the selection.
            if (url.isLocalFile()) {
                urls.push_back(URL::fileURLWithPath(url.toLocalFile().toStdString()));
            }
        }
        panel->userChoose(std::move(urls));
    });
    QObject::connect(dialog, &QFileDialog::rejected, dialog, [panel] { panel->userCancel(); });
    dialog->show();  // open() would make every dialog window modal
    // No answer yet: it comes through one of the two connections above.
    return std::nullopt;
}

}  // namespace kit::qt
