/*
 * Shows a pop-up list of e-mail addresses when a contact picker announces itself, and gives the
 * picker the outcome. pickerDidShow builds everything in one call and returns with the pop-up
 * open; what follows runs in signal handlers, which share their state through shared pointers. A
 * pick only stores the address and closes the pop-up; the hiding that follows runs finish, which
 * hands the picker the stored address or, without one, closes it. Destruction of the pop-up runs
 * finish too, and whichever comes first counts.
 */
#include "qt/QtContactPickerPresenter.h"

#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>
#include <utility>
#include <vector>

#include "appkit/Popover.h"
#include "appkit/View.h"
#include "appkit/Window.h"
#include "qt/QtPresenter.h"
#include "services/ContactFormatter.h"
#include "services/ContactStore.h"

namespace kit::qt {
namespace {

// Every e-mail address of the address book with its contact, in the book's order.
std::vector<ContactProperty> addressesOfBook() {
    std::vector<std::string> keys = ContactFormatter::requiredKeysForFullName();
    keys.push_back(kContactEmailAddressesKey);
    std::vector<ContactProperty> addresses;
    // A contact with two addresses gives two entries, and one without gives none.
    ContactStore().enumerateContacts(keys, nullptr, [&](const Ref<Contact>& contact, bool&) {
        for (const auto& address : contact->emailAddresses()) {
            addresses.push_back({contact, kContactEmailAddressesKey, std::string(), address.value});
        }
    });
    return addresses;
}

QString rowText(const ContactProperty& address) {
    const auto name = ContactFormatter::fullName(*address.contact);
    const auto value = QString::fromStdString(address.value);
    // The search matches this text, so it finds a contact by name or by address; without a name
    // the address stands alone.
    return name ? QString::fromStdString(*name) + QStringLiteral(" <") + value + QLatin1Char('>') : value;
}

// Where the pop-up goes: beside the positioning rectangle on the preferred edge (below it
// for the lower edge), kept on the screen.
QPoint popUpPosition(QRect anchor, unsigned edge, QSize size, const QScreen* screen) {
    QPoint at;
    switch (edge) {
        case kRectEdgeMaxY:
            at = anchor.topLeft() - QPoint(0, size.height());
            break;
        case kRectEdgeMinX:
            at = anchor.topLeft() - QPoint(size.width(), 0);
            break;
        case kRectEdgeMaxX:
            at = anchor.topRight();
            break;
        default:
            // QRect's bottom is the last pixel row inside the rectangle, hence the one more: an
            // anchor at y 200 with height 24 ends at 223 and the pop-up starts at 224.
            at = anchor.bottomLeft() + QPoint(0, 1);
            break;
    }
    if (screen) {
        const QRect area = screen->availableGeometry();
        // std::clamp needs an upper bound no lower than its lower one, which std::max keeps for a
        // pop-up larger than the screen area. On an area from 0 to 1919, a pop-up 320 wide gets an
        // x between 0 and 1599.
        at.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() - size.width())));
        at.setY(std::clamp(at.y(), area.top(), std::max(area.top(), area.bottom() - size.height())));
    }
    return at;
}

}  // namespace

QtContactPickerPresenter::QtContactPickerPresenter() {
    observer_ = NotificationCenter::defaultCenter().addObserver(
        kContactPickerDidShowNotification, nullptr, [this](const Notification& notice) {
            if (auto picker = std::dynamic_pointer_cast<ContactPicker>(notice.object)) {
                pickerDidShow(picker);
            }
        });
}

// The observer's callback holds a bare pointer to this object, so it must go before the object
// does.
QtContactPickerPresenter::~QtContactPickerPresenter() { NotificationCenter::defaultCenter().removeObserver(observer_); }

void QtContactPickerPresenter::pickerDidShow(const Ref<ContactPicker>& picker) {
    auto* presenter = QtPresenter::shared();
    auto view = picker->positioningView();
    QWidget* parent = presenter && view && view->window() ? presenter->widgetForWindow(view->window()) : nullptr;
    if (!parent) {
        return;
    }
    auto* popUp = new QFrame(parent, Qt::Popup);
    popUp->setAttribute(Qt::WA_DeleteOnClose);
    popUp->setFrameShape(QFrame::StyledPanel);
    popUp->setAccessibleName(QStringLiteral("Contacts"));
    auto* layout = new QVBoxLayout(popUp);
    auto* search = new QLineEdit(popUp);
    search->setPlaceholderText(QStringLiteral("Search contacts"));
    search->setClearButtonEnabled(true);
    auto* rows = new QListWidget(popUp);
    layout->addWidget(search);
    layout->addWidget(rows);

    auto addresses = std::make_shared<std::vector<ContactProperty>>(addressesOfBook());
    for (std::size_t index = 0; index < addresses->size(); ++index) {
        auto* row = new QListWidgetItem(rowText((*addresses)[index]), rows);
        // The row carries its index into addresses, a list that does not change after this loop,
        // so filtering, which only hides rows, keeps the numbers right.
        row->setData(Qt::UserRole, qulonglong(index));
    }
    if (addresses->empty()) {
        auto* none = new QListWidgetItem(QStringLiteral("No contacts with an e-mail address"), rows);
        // Without flags the row is not enabled, which is what pick and the filter test for; it
        // carries no index to look up.
        none->setFlags(Qt::NoItemFlags);
    }
    rows->setCurrentRow(addresses->empty() ? -1 : 0);
    // Typing narrows the rows to those that hold the text, letter case ignored.
    QObject::connect(search, &QLineEdit::textChanged, rows, [rows](const QString& text) {
        QListWidgetItem* first = nullptr;
        for (int index = 0; index < rows->count(); ++index) {
            auto* row = rows->item(index);
            const bool shown = row->text().contains(text, Qt::CaseInsensitive);
            row->setHidden(!shown);
            if (shown && !first && (row->flags() & Qt::ItemIsEnabled)) {
                first = row;
            }
        }
        // Return picks the current row, so the first match becomes current; with no match it is
        // null and pick ignores it.
        rows->setCurrentItem(first);
    });
    // The picked address, told to the model after the pop-up is gone; one pick at most.
    auto picked = std::make_shared<std::optional<ContactProperty>>();
    WeakRef<ContactPicker> weakPicker = picker;
    QPointer<QFrame> guardedPopUp = popUp;
    const auto pick = [picked, addresses, guardedPopUp](QListWidgetItem* row) {
        if (!row || !(row->flags() & Qt::ItemIsEnabled) || !guardedPopUp) {
            return;
        }
        *picked = (*addresses)[row->data(Qt::UserRole).toULongLong()];
        guardedPopUp->close();
    };
    QObject::connect(rows, &QListWidget::itemClicked, popUp, pick);
    QObject::connect(rows, &QListWidget::itemActivated, popUp, pick);
    QObject::connect(search, &QLineEdit::returnPressed, popUp, [rows, pick] { pick(rows->currentItem()); });
    // Told once the pop-up is off the screen (picked, Escape, a click elsewhere), not when Qt
    // gets round to deleting it: a deferred delete waits for the outermost event loop.
    const auto finish = [weakPicker, picked, told = std::make_shared<bool>(false)] {
        auto shown = weakPicker.lock();
        // The flag is shared by the copies of this handler, and the exchange stands first so that
        // the first call counts even when the picker is already gone or closed.
        if (std::exchange(*told, true) || !shown || !shown->isShown()) {
            return;
        }
        if (*picked) {
            shown->userSelectContactProperty(**picked);
        } else {
            shown->close();
        }
    };
    QObject::connect(popUp, &QObject::destroyed, finish);

    popUp->resize(320, 260);
    const QRect anchor(parent->mapToGlobal(presenter->rectInWidget(view, picker->positioningRect()).topLeft()),
                       presenter->rectInWidget(view, picker->positioningRect()).size());
    popUp->move(popUpPosition(anchor, picker->preferredEdge(), popUp->size(), parent->screen()));
    popUp->show();
    // The native window may not exist until the widget has been shown, so the connection is made
    // after show().
    if (auto* shownWindow = popUp->windowHandle()) {
        QObject::connect(shownWindow, &QWindow::visibleChanged, popUp, [finish](bool visible) {
            if (!visible) {
                finish();
            }
        });
    }
    search->setFocus(Qt::PopupFocusReason);
}

}  // namespace kit::qt
