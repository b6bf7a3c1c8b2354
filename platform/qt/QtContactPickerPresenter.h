#pragma once

#include <QObject>
#include <memory>

#include "appkit/ContactPicker.h"
#include "foundation/NotificationCenter.h"

namespace kit::qt {

// Shows each contact picker the model shows as a Qt pop-up next to the view it points at,
// while the presenter runs: a search field over the address book's people with one row per
// e-mail address ("Name <address>"). Choosing a row (a click, or Return on the selected one)
// picks that address; a click outside the pop-up or Escape closes the picker without a pick.
class QtContactPickerPresenter : public QObject {
public:
    // Contact pickers shown from construction to destruction show as pop-ups.
    QtContactPickerPresenter();
    ~QtContactPickerPresenter() override;

private:
    void pickerDidShow(const Ref<ContactPicker>& picker);

    NotificationCenter::Token observer_;
};

}  // namespace kit::qt
