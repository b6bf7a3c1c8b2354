#pragma once

#include <QDBusMessage>
#include <QObject>
#include <QPalette>
#include <QString>

namespace kit::qt {

// Follows the desktop's light or dark colour scheme: the settings portal's
// "org.freedesktop.appearance" "color-scheme" where a portal answers on the session bus,
// else the palette of Qt's platform theme; a change of the portal's setting is followed as
// it comes. A dark scheme draws every window in a dark palette, a light one in the style's
// standard palette, and no preference in the platform theme's. The model's interface style
// follows the palette (the status item presenter reads it). Main thread, while the
// presenter runs.
class QtAppearance : public QObject {
    Q_OBJECT

public:
    // Follows the desktop's scheme from construction; destroyed, it leaves the palette to the
    // platform theme.
    QtAppearance();
    ~QtAppearance() override;

    // Fusion's dark counterpart of its standard palette: every role the painters use, with
    // disabled text dimmed and links readable on the dark base.
    static QPalette darkPalette();

private Q_SLOTS:
    // The portal's SettingChanged notice: namespace, key, value.
    void settingChanged(const QDBusMessage& notice);

private:
    void readPortal();
    // Applies a value of "color-scheme": 1 dark, 2 light, anything else no preference, which
    // leaves the palette as it is unless this object set it.
    void apply(unsigned scheme);

    bool applied_ = false;
};

}  // namespace kit::qt
