#include "qt/QtAlertPresenter.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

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

// How often an open box looks whether its alert was answered in code.
constexpr int kAnsweredCheckMilliseconds = 100;

}  // namespace

void QtAlertPresenter::install() { Alert::setAnswerProvider(&QtAlertPresenter::show); }

void QtAlertPresenter::uninstall() { Alert::setAnswerProvider(nullptr); }

std::optional<ModalResponse> QtAlertPresenter::show(const Ref<Alert>& alert) {
    auto* presenter = QtPresenter::shared();
    if (!presenter) {
        return kAlertFirstButtonReturn;  // as the model answers without a screen
    }
    auto sheetParent = alert->window()->sheetParent();
    QWidget* parent = sheetParent ? presenter->widgetForWindow(sheetParent) : nullptr;
    auto* box = new QMessageBox(iconOf(alert->alertStyle()), QString(), QString::fromStdString(alert->messageText()),
                                QMessageBox::NoButton, parent);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setInformativeText(QString::fromStdString(alert->informativeText()));
    box->setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    const auto& buttons = alert->buttons();
    std::vector<QAbstractButton*> boxButtons;
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        bool cancel = buttons[i]->keyEquivalent() == "\x1b";
        auto role = i == 0 ? QMessageBox::AcceptRole : cancel ? QMessageBox::RejectRole : QMessageBox::DestructiveRole;
        auto* button = box->addButton(QString::fromStdString(buttons[i]->title()), role);
        boxButtons.push_back(button);
        if (i == 0) {
            box->setDefaultButton(button);
        }
        if (cancel) {
            box->setEscapeButton(button);
        }
    }
    QCheckBox* suppression = nullptr;
    if (alert->showsSuppressionButton()) {
        suppression = new QCheckBox(QString::fromStdString(alert->suppressionButton()->title()));
        suppression->setChecked(alert->suppressionButton()->state() == kControlStateValueOn);
        box->setCheckBox(suppression);
    }
    QObject::connect(box, &QMessageBox::buttonClicked, box, [alert, boxButtons, suppression](QAbstractButton* clicked) {
        auto it = std::find(boxButtons.begin(), boxButtons.end(), clicked);
        if (it == boxButtons.end()) {
            return;
        }
        if (suppression) {
            alert->suppressionButton()->setState(suppression->isChecked() ? kControlStateValueOn
                                                                          : kControlStateValueOff);
        }
        alert->userPressButton(std::size_t(it - boxButtons.begin()));
    });
    auto* answered = new QTimer(box);
    QObject::connect(answered, &QTimer::timeout, box, [alert, box] {
        if (!alert->isShown()) {
            box->close();
        }
    });
    answered->start(kAnsweredCheckMilliseconds);
    box->show();
    return std::nullopt;
}

}  // namespace kit::qt
