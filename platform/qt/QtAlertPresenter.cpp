#include "qt/QtAlertPresenter.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QPointer>

#include "appkit/Button.h"
#include "qt/QtPresenter.h"

namespace kit::qt {
namespace {

QMessageBox::Icon iconOf(AlertStyle style) {
    switch (style) {
        case AlertStyle::Informational:
            return QMessageBox::Information;
        case AlertStyle::Critical:
            return QMessageBox::Critical;
        case AlertStyle::Warning:
            break;
    }
    return QMessageBox::Warning;
}

}  // namespace

QtAlertPresenter::QtAlertPresenter(std::string applicationName) : applicationName_(std::move(applicationName)) {
    Alert::setAnswerProvider([this](const Ref<Alert>& alert) { return show(alert); });
}

QtAlertPresenter::~QtAlertPresenter() { Alert::setAnswerProvider(nullptr); }

std::optional<ModalResponse> QtAlertPresenter::show(const Ref<Alert>& alert) const {
    auto* presenter = QtPresenter::shared();
    if (!presenter) {
        return alert->defaultResponse();  // as the model answers without a screen
    }
    auto sheetParent = alert->window()->sheetParent();
    QWidget* parent = sheetParent ? presenter->widgetForWindow(sheetParent) : nullptr;
    auto* box = new QMessageBox(iconOf(alert->alertStyle()), QString(), QString::fromStdString(alert->messageText()),
                                QMessageBox::NoButton, parent);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowTitle(QString::fromStdString(applicationName_));
    // An error that has only one text gives it as both message and details: it is said once.
    if (alert->informativeText() != alert->messageText()) {
        box->setInformativeText(QString::fromStdString(alert->informativeText()));
    }
    // Behind the box's own "Show Details..." button, in a text area that scrolls.
    if (!alert->detailedText().empty()) {
        box->setDetailedText(QString::fromStdString(alert->detailedText()));
    }
    // An alert's texts may be a server's (an error's reason): they show as the text they are,
    // never as markup whose links would open another program on a click.
    for (auto* label : box->findChildren<QLabel*>()) {
        label->setTextFormat(Qt::PlainText);
        label->setOpenExternalLinks(false);
    }
    box->setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    const auto& buttons = alert->buttons();
    const auto escape = std::size_t(alert->escapeResponse() - kAlertFirstButtonReturn);
    std::vector<QAbstractButton*> boxButtons;
    const auto defaultIndex = std::size_t(alert->defaultResponse() - kAlertFirstButtonReturn);
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        auto role = i == escape ? QMessageBox::RejectRole : i == 0 ? QMessageBox::AcceptRole : QMessageBox::DestructiveRole;
        auto* button = box->addButton(QString::fromStdString(buttons[i]->title()), role);
        boxButtons.push_back(button);
        if (i == defaultIndex) {
            box->setDefaultButton(button);
        }
        if (i == escape) {
            box->setEscapeButton(button);
        }
    }
    QCheckBox* suppression = nullptr;
    if (alert->showsSuppressionButton()) {
        suppression = new QCheckBox(QString::fromStdString(alert->suppressionButton()->title()));
        suppression->setChecked(alert->suppressionButton()->state() == kControlStateValueOn);
        box->setCheckBox(suppression);
    }
    // The box's end answers, however it came: a button, Escape, or a close by the title bar,
    // Alt+F4 or the window manager, which presses no button and answers as Escape does.
    QObject::connect(box, &QDialog::finished, box, [alert, box, boxButtons, escape, suppression] {
        auto it = std::find(boxButtons.begin(), boxButtons.end(), box->clickedButton());
        if (suppression && alert->isShown()) {
            alert->suppressionButton()->setState(suppression->isChecked() ? kControlStateValueOn
                                                                          : kControlStateValueOff);
        }
        alert->userPressButton(it != boxButtons.end() ? std::size_t(it - boxButtons.begin()) : escape);
    });
    // An alert answered in code orders its own panel out: the frame after that closes the box.
    QPointer<QMessageBox> shown = box;
    const int observer = presenter->addGeometryObserver(alert->window()->contentView(), [alert, shown] {
        if (shown && shown->isVisible() && !alert->isShown()) {
            shown->close();
        }
    });
    QObject::connect(box, &QObject::destroyed, [observer] {
        if (auto* running = QtPresenter::shared()) {
            running->removeGeometryObserver(observer);
        }
    });
    box->show();
    return std::nullopt;
}

}  // namespace kit::qt
