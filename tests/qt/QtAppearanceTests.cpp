#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QTest>

#include "PresenterTestSupport.h"

namespace kit::qt::testing {
namespace {

constexpr const char* kService = "org.freedesktop.portal.Desktop";
constexpr const char* kPath = "/org/freedesktop/portal/desktop";
constexpr const char* kSettings = "org.freedesktop.portal.Settings";

// The desktop's settings portal as far as the colour scheme goes, on a bus connection of its
// own: Read answers the scheme, and a change is announced as the portal does.
class FakeSettingsPortal : public QDBusVirtualObject {
public:
    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        if (message.interface() != kSettings || message.member() != "Read") {
            return false;
        }
        const auto arguments = message.arguments();
        if (arguments.value(0).toString() != "org.freedesktop.appearance" ||
            arguments.value(1).toString() != "color-scheme") {
            connection.send(message.createErrorReply("org.freedesktop.portal.Error.NotFound", "no such setting"));
            return true;
        }
        // Read wraps the setting's variant in another one.
        connection.send(message.createReply(QVariant::fromValue(QDBusVariant(QVariant::fromValue(QDBusVariant(scheme))))));
        return true;
    }
    void announce(const QDBusConnection& connection, uint value) {
        scheme = value;
        auto signal = QDBusMessage::createSignal(kPath, kSettings, "SettingChanged");
        signal << QString("org.freedesktop.appearance") << QString("color-scheme")
               << QVariant::fromValue(QDBusVariant(value));
        connection.send(signal);
    }
    uint scheme = 0;
};

class AppearanceTest : public PresenterTest {
protected:
    void SetUp() override {
        if (!portalBus.isConnected()) {
            GTEST_SKIP() << "no session bus";
        }
        if (!portalBus.registerVirtualObject(kPath, &portal) || !portalBus.registerService(kService)) {
            GTEST_SKIP() << "a settings portal runs on this bus already";
        }
    }
    void TearDown() override {
        portalBus.unregisterService(kService);
        portalBus.unregisterObject(kPath);
        QDBusConnection::disconnectFromBus(portalBus.name());
        restartPresenter();
        PresenterTest::TearDown();
    }
    // Starts following anew, as the program does at its start.
    static void restart() { restartPresenter(); }
    static bool darkNow() { return QApplication::palette().color(QPalette::Window).lightness() < 128; }
    static bool becomes(bool dark) {
        return QTest::qWaitFor([dark] {
            pump(10);
            return darkNow() == dark;
        }, 20000);
    }
    // Whether the window comes to be drawn dark (or light): it is redrawn in a frame after the
    // palette changed, not at once.
    bool drawn(const Ref<Window>& window, bool dark) {
        return QTest::qWaitFor([&] {
            pump(10);
            return (picture(window).pixelColor(100, 100).lightness() < 128) == dark;
        }, 20000);
    }

    QDBusConnection portalBus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "fake-settings-portal");
    FakeSettingsPortal portal;
};

// One test: only one portal can own the portal's name on the bus.
TEST_F(AppearanceTest, WindowsFollowThePortalsColourSchemeAtStartAndAsItChangesElseThePlatformTheme) {
    const QColor platformWindow = QApplication::palette().color(QPalette::Window);
    restart();  // no preference
    pump(200);
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), platformWindow);

    auto window = make<Window>(Rect{100, 100, 200, 120});
    show(window);
    portal.scheme = 1;
    restart();
    ASSERT_TRUE(becomes(true)) << "the portal's dark scheme was not taken at the start";
    EXPECT_TRUE(drawn(window, true)) << "the window is not drawn dark";
    portal.announce(portalBus, 2);
    ASSERT_TRUE(becomes(false)) << "the change to light was not followed";
    EXPECT_TRUE(drawn(window, false)) << "the window is not drawn light";
    portal.announce(portalBus, 1);
    ASSERT_TRUE(becomes(true)) << "the change back to dark was not followed";
    saveScreenshot(window, "appearance-dark");
    // No preference any more: the platform theme's palette again.
    portal.announce(portalBus, 0);
    EXPECT_TRUE(becomes(false));
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), platformWindow);
}

}  // namespace
}  // namespace kit::qt::testing
