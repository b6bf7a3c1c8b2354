#include "qt/QtStatusItemPresenter.h"

#include <QCursor>
#include <QGuiApplication>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QtGlobal>
#include <cmath>

#include "appkit/Application.h"
#include "appkit/Event.h"
#include "appkit/StatusBar.h"
#include "appkit/View.h"
#include "appkit/Window.h"
#include "foundation/UserDefaults.h"
#include "qt/ActionScope.h"
#include "qt/KeyTranslator.h"
#include "qt/QtPlatformPieces.h"
#include "qt/QtPresenter.h"
#include "qt/ScreenGeometry.h"
#include "qt/ViewPainter.h"

namespace kit::qt {
namespace {

// The tray's background is its panel's, which follows neither the application's palette nor,
// on every desktop, the desktop's scheme: a thin outline in the opposite lightness around
// what the item draws keeps it readable on a light and on a dark tray.
QImage withContrastingOutline(const QImage& picture) {
    const QImage source = picture.convertToFormat(QImage::Format_ARGB32);
    QImage outlined = source;
    const auto opaque = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < source.width() && y < source.height() && qAlpha(source.pixel(x, y)) > 128;
    };
    for (int y = 0; y < source.height(); ++y) {
        for (int x = 0; x < source.width(); ++x) {
            if (qAlpha(source.pixel(x, y)) > 64) {
                continue;
            }
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    if ((dx != 0 || dy != 0) && opaque(x + dx, y + dy)) {
                        const bool lightGlyph = QColor(source.pixel(x + dx, y + dy)).lightness() >= 128;
                        outlined.setPixel(x, y, lightGlyph ? qRgba(20, 20, 20, 200) : qRgba(250, 250, 250, 200));
                        dx = dy = 2;  // one outline pixel is enough
                    }
                }
            }
        }
    }
    outlined.setDevicePixelRatio(picture.devicePixelRatio());
    return outlined.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// The system's default that names its interface style, "Dark" when dark.
constexpr const char* kInterfaceStyleKey = "AppleInterfaceStyle";

// How often the views were drawn, all told: the picture changes only when this grows.
long displayCount(const Ref<View>& view) {
    long count = view->displayCount();
    for (const auto& subview : view->subviews()) {
        count += displayCount(subview);
    }
    return count;
}

}  // namespace

QtStatusItemPresenter::QtStatusItemPresenter() {
    // The bar's items and their drawings change with the model, which runs a frame then;
    // the desktop's theme changes with Qt's palette, which the canvas follows.
    if (auto* presenter = QtPresenter::shared()) {
        frameObserver_ = presenter->addFrameObserver([this] { sync(); });
    }
    sync();
}

QtStatusItemPresenter::~QtStatusItemPresenter() {
    if (auto* presenter = QtPresenter::shared(); presenter && frameObserver_) {
        presenter->removeFrameObserver(frameObserver_);
    }
}

QtStatusItemPresenter* QtStatusItemPresenter::shared() {
    auto* pieces = QtPlatformPieces::shared();
    return pieces ? &pieces->statusItems() : nullptr;
}

QSystemTrayIcon* QtStatusItemPresenter::trayIcon(const Ref<StatusItem>& item) const {
    auto it = item ? shown_.find(item.get()) : shown_.end();
    return it != shown_.end() && it->second.item.lock() == item ? it->second.icon.get() : nullptr;
}

void QtStatusItemPresenter::sync() {
    const auto& items = StatusBar::systemStatusBar()->items();
    // An icon whose item left the bar leaves the tray; its click may still be on the stack.
    for (auto it = shown_.begin(); it != shown_.end();) {
        auto item = it->second.item.lock();
        if (item && std::find(items.begin(), items.end(), item) != items.end()) {
            ++it;
            continue;
        }
        if (it->second.icon) {
            it->second.icon->hide();
            ActionScope::retire(it->second.icon.release());
        }
        it = shown_.erase(it);
    }
    // Told once per process, and only to a program that has a status item to show.
    static bool told = false;
    if (!told && !items.empty() && !QSystemTrayIcon::isSystemTrayAvailable()) {
        told = true;
        qWarning("No system tray is available: the status item is not shown; the application keeps running");
    }
    followDesktopTheme(items);
    for (const auto& item : items) {
        auto& shown = shown_[item.get()];
        if (!shown.icon) {
            // The whole view once, as a window that comes on the screen; redraws after that.
            if (auto content = item->window() ? item->window()->contentView() : nullptr) {
                content->layoutSubtreeIfNeeded();
                content->display();
            }
            shown.item = item;
            shown.icon = std::make_unique<QSystemTrayIcon>();
            WeakRef<StatusItem> weak = item;
            connect(shown.icon.get(), &QSystemTrayIcon::activated, this,
                    [this, weak](QSystemTrayIcon::ActivationReason reason) {
                        auto clicked = weak.lock();
                        auto* icon = trayIcon(clicked);
                        if (icon && reason == QSystemTrayIcon::Trigger) {
                            ActionScope running;
                            click(clicked, icon->geometry(), QCursor::pos(), QGuiApplication::queryKeyboardModifiers());
                        }
                    });
        }
        QImage picture = shown.picture;
        if (auto drawn = drawingOf(item); drawn != shown.drawn) {
            shown.drawn = drawn;
            picture = draw(item);
        }
        if (picture != shown.picture) {
            shown.picture = picture;
            shown.icon->setIcon(QIcon(QPixmap::fromImage(picture)));
        }
        auto view = item->view();
        const QString tip = QString::fromStdString(view ? view->toolTip() : std::string());
        if (shown.icon->toolTip() != tip) {
            shown.icon->setToolTip(tip);
        }
        if (!shown.icon->isVisible() && QSystemTrayIcon::isSystemTrayAvailable()) {
            shown.icon->show();
        }
    }
}

void QtStatusItemPresenter::followDesktopTheme(const std::vector<Ref<StatusItem>>& items) {
    const bool dark = QGuiApplication::palette().color(QPalette::Window).lightness() < 128;
    if (dark_ == dark) {
        return;
    }
    dark_ = dark;
    UserDefaults::standardUserDefaults()->registerDefaults({{kInterfaceStyleKey, dark ? "Dark" : "Light"}});
    for (const auto& item : items) {
        if (auto view = item->view()) {
            view->setNeedsDisplay(true);
        }
    }
}

Ref<View> QtStatusItemPresenter::laidOutContent(const Ref<StatusItem>& item) {
    auto window = item->window();
    auto content = window ? window->contentView() : nullptr;
    if (content) {
        content->layoutSubtreeIfNeeded();
        content->displayIfNeeded();
    }
    return content;
}

QtStatusItemPresenter::Drawing QtStatusItemPresenter::drawingOf(const Ref<StatusItem>& item) {
    auto content = laidOutContent(item);
    if (!content) {
        return {};
    }
    auto window = item->window();
    return {displayCount(content), window->frame().size.width, window->frame().size.height, qApp->devicePixelRatio()};
}

QImage QtStatusItemPresenter::draw(const Ref<StatusItem>& item) {
    auto content = laidOutContent(item);
    if (!content) {
        return {};
    }
    auto window = item->window();
    const Size size = window->frame().size;
    const double ratio = qApp->devicePixelRatio();
    QImage picture(QSize(int(std::ceil(size.width * ratio)), int(std::ceil(size.height * ratio))),
                   QImage::Format_ARGB32_Premultiplied);
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    canvas_.resize(int(size.width), int(size.height));
    {
        QPainter painter(&picture);
        ViewPainter(painter, canvas_, size.height).paintTree(content);
    }
    return withContrastingOutline(picture);
}

void QtStatusItemPresenter::click(const Ref<StatusItem>& item, const QRect& iconGeometry, QPoint pointer,
                                  Qt::KeyboardModifiers modifiers) {
    auto window = item ? item->window() : nullptr;
    auto view = item ? item->view() : nullptr;
    if (!window || !view) {
        return;
    }
    // The item's place: its bottom edge at the icon's (or at the pointer), centred on it, so
    // that what opens below the item opens below the icon.
    const Size size = window->frame().size;
    const bool placed = iconGeometry.isValid() && !iconGeometry.isEmpty();
    const double centreX = placed ? iconGeometry.x() + iconGeometry.width() / 2.0 : pointer.x();
    const double bottom = placed ? iconGeometry.y() + iconGeometry.height() : pointer.y();
    window->setFrame(ScreenGeometry::frameFromScreen(QRectF(centreX - size.width / 2, bottom - size.height,
                                                            size.width, size.height)
                                                         .toRect()),
                     false);
    const Rect frame = view->frame();
    Event::MouseFields fields;
    fields.location = view->superview()
                          ? view->superview()->convertPointToView({frame.midX(), frame.midY()}, nullptr)
                          : Point{frame.midX(), frame.midY()};
    fields.modifierFlags = KeyTranslator::modifierFlags(modifiers);
    auto application = Application::shared();
    application->sendEvent(Event::mouseEvent(EventType::LeftMouseDown, window, fields));
    application->sendEvent(Event::mouseEvent(EventType::LeftMouseUp, window, fields));
    if (auto* presenter = QtPresenter::shared()) {
        presenter->flushFrame();
    }
}

}  // namespace kit::qt
