/*
 * Turns the portal's colour scheme number into the application's palette. The constructor
 * subscribes to change notices and sends one asynchronous read; the reply and each later matching
 * notice unwrap their value with schemeOf and end in apply, the one place here that sets the
 * palette. applied_ records whether the current palette came from this object, so that apply, and
 * the destructor through it, resets only what was set here.
 */
#include "qt/QtAppearance.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QStyle>

namespace kit::qt {
namespace {

constexpr const char* kPortalService = "org.freedesktop.portal.Desktop";
constexpr const char* kPortalPath = "/org/freedesktop/portal/desktop";
constexpr const char* kSettingsInterface = "org.freedesktop.portal.Settings";
constexpr const char* kAppearanceNamespace = "org.freedesktop.appearance";
constexpr const char* kColorSchemeKey = "color-scheme";
constexpr unsigned kPrefersDark = 1;
constexpr unsigned kPrefersLight = 2;

// The number inside a setting's value; the portal's Read wraps it in one variant more.
unsigned schemeOf(QVariant value) {
    // The read's reply and a change notice may differ in how deep the number sits, so the loop
    // peels variants until something else is left. A value that does not convert gives 0, which
    // apply takes as no preference.
    while (value.userType() == qMetaTypeId<QDBusVariant>()) {
        value = value.value<QDBusVariant>().variant();
    }
    return value.toUInt();
}

}  // namespace

QtAppearance::QtAppearance() {
    // Any sender's notice on the portal's path counts: the portal's unique name changes when
    // it restarts.
    QDBusConnection::sessionBus().connect(QString(), kPortalPath, kSettingsInterface, "SettingChanged", this,
                                          SLOT(settingChanged(QDBusMessage)));
    // Read only after the subscription is made, so that a change while the answer is under way
    // still reaches settingChanged.
    readPortal();
}

QtAppearance::~QtAppearance() { apply(0); }

void QtAppearance::readPortal() {
    // Asked without waiting: a session without a portal answers with an error, and a portal
    // that starts slowly does not hold up the program's start.
    auto call = QDBusMessage::createMethodCall(kPortalService, kPortalPath, kSettingsInterface, "Read");
    call << QString(kAppearanceNamespace) << QString(kColorSchemeKey);
    // The watcher is this object's child and the handler has this object as its context, so an
    // answer after destruction calls nothing.
    auto* watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* finished) {
        QDBusPendingReply<QVariant> reply = *finished;
        apply(reply.isError() ? 0 : schemeOf(reply.value()));
        // Deleted later because this runs inside the watcher's own signal.
        finished->deleteLater();
    });
}

void QtAppearance::settingChanged(const QDBusMessage& notice) {
    const auto arguments = notice.arguments();
    // The count is tested first, as the indexing after it needs all three arguments; notices about
    // other settings end here.
    if (arguments.size() == 3 && arguments[0].toString() == kAppearanceNamespace &&
        arguments[1].toString() == kColorSchemeKey) {
        apply(schemeOf(arguments[2]));
    }
}

void QtAppearance::apply(unsigned scheme) {
    if (scheme == kPrefersDark || scheme == kPrefersLight) {
        QApplication::setPalette(scheme == kPrefersDark ? darkPalette() : QApplication::style()->standardPalette());
        // With the values 1, 0, 0 in turn, the first sets the dark palette and this flag, the
        // second resets both and the third changes nothing.
        applied_ = true;
    } else if (applied_) {
        // An empty palette gives the platform theme's back, which follows the theme itself.
        QApplication::setPalette(QPalette());
        applied_ = false;
    }
}

QPalette QtAppearance::darkPalette() {
    const QColor window(0x2b, 0x2b, 0x2e);
    const QColor base(0x1f, 0x1f, 0x22);
    const QColor text(0xe8, 0xe8, 0xea);
    const QColor disabledText(0x80, 0x80, 0x86);
    QPalette palette;
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Base, base);
    palette.setColor(QPalette::AlternateBase, window);
    palette.setColor(QPalette::ToolTipBase, base);
    palette.setColor(QPalette::ToolTipText, text);
    palette.setColor(QPalette::PlaceholderText, disabledText);
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::Button, QColor(0x3a, 0x3a, 0x3e));
    palette.setColor(QPalette::ButtonText, text);
    palette.setColor(QPalette::BrightText, Qt::white);
    palette.setColor(QPalette::Light, QColor(0x4a, 0x4a, 0x4f));
    palette.setColor(QPalette::Midlight, QColor(0x3f, 0x3f, 0x44));
    palette.setColor(QPalette::Mid, QColor(0x55, 0x55, 0x5a));
    palette.setColor(QPalette::Dark, QColor(0x18, 0x18, 0x1a));
    palette.setColor(QPalette::Shadow, Qt::black);
    palette.setColor(QPalette::Highlight, QColor(0x35, 0x74, 0xc6));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::Link, QColor(0x6c, 0xa8, 0xf0));
    palette.setColor(QPalette::LinkVisited, QColor(0xa7, 0x8b, 0xe8));
    // setColor without a group writes the active, inactive and disabled colours alike, so the
    // dimmed ones must come after the calls above or they would be overwritten.
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        palette.setColor(QPalette::Disabled, role, disabledText);
    }
    palette.setColor(QPalette::Disabled, QPalette::Highlight, QColor(0x50, 0x50, 0x55));
    return palette;
}

}  // namespace kit::qt
