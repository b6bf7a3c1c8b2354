#include "qt/QtScreenshotStage.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QPalette>
#include <QGuiApplication>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPointer>
#include <QScreen>
#include <QStyleFactory>
#include <QWindow>
#include <chrono>

#include "appkit/View.h"
#include "appkit/Window.h"
#include "foundation/Clock.h"
#include "foundation/RunLoop.h"
#include "qt/PngFile.h"
#include "qt/QtAppearance.h"
#include "qt/QtPresenter.h"

namespace kit::qt {
namespace {

QDialog* dialogOnTop() {
    if (auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
        return modal;
    }
    QDialog* last = nullptr;
    for (auto* widget : QApplication::topLevelWidgets()) {
        if (auto* dialog = qobject_cast<QDialog*>(widget); dialog && dialog->isVisible()) {
            last = dialog;
        }
    }
    return last;
}

bool isSingleColour(const QImage& image) {
    const QRgb first = image.isNull() ? 0 : image.pixel(0, 0);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) != first) {
                return false;
            }
        }
    }
    return true;
}

std::string describe(const QRect& rect) {
    return std::to_string(rect.width()) + "x" + std::to_string(rect.height()) + " at " + std::to_string(rect.x()) +
           "," + std::to_string(rect.y());
}

// The first shown widget inside the window (an editor over a field, a bar) that reaches past
// its edges: cut off there, and drawn over whatever lies beneath it.
QWidget* cutOffChild(const QWidget& window) {
    for (auto* child : window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (child->isVisible() && !child->isWindow() && !window.rect().contains(child->geometry())) {
            return child;
        }
    }
    return nullptr;
}

std::string take(QWidget* shownWidget, const std::string& pngPath) {
    // A menu or dialog may close while the picture waits for the screen.
    QPointer<QWidget> widget = shownWidget;
    if (!widget || !widget->isVisible()) {
        return "it is not shown";
    }
    if (auto* child = cutOffChild(*widget)) {
        PngFile::write(widget->grab(), pngPath);
        return std::string("a ") + child->metaObject()->className() + " of " + describe(child->geometry()) +
               " reaches past its edges";
    }
    if (QGuiApplication::platformName() == "offscreen") {
        return PngFile::write(widget->grab(), pngPath) ? std::string() : "the picture could not be written";
    }
    // The window manager maps, places and sizes a window in its own time, and what was painted
    // before shows only where and as large as the window then was. So the picture waits until
    // the window is shown at the size Qt gave it, has it paint itself anew, and reads what the
    // screen shows where the window is (the read follows the paint on the display's
    // connection): the window's own content, once it has painted, not after a guessed time.
    QPixmap content;
    RunLoop::current()->runUntil(
        [&] {
            if (!widget || !widget->isVisible() || !widget->screen()) {
                return true;
            }
            if (!widget->windowHandle() || !widget->windowHandle()->isExposed()) {
                return false;
            }
            widget->repaint();
            content = widget->screen()->grabWindow(widget->winId());
            return content.deviceIndependentSize().toSize() == widget->size();
        },
        Clock::now() + std::chrono::seconds(10));
    if (!widget || !widget->isVisible()) {
        return "it closed before it was read from the screen";
    }
    QScreen* screen = widget->screen();
    if (!screen) {
        return "it is on no screen";
    }
    // The picture shows the window manager's frame too.
    const QRect outer = widget->frameGeometry();
    const QPixmap picture = screen->grabWindow(0, outer.x(), outer.y(), outer.width(), outer.height());
    if (!PngFile::write(picture, pngPath)) {
        return "the picture could not be written";
    }
    if (!screen->geometry().contains(outer)) {
        return "it lies outside the screen: " + describe(outer) + " on a screen of " + describe(screen->geometry());
    }
    const QSize shownSize = content.deviceIndependentSize().toSize();
    if (shownSize != widget->size()) {
        return "the screen shows it at " + std::to_string(shownSize.width()) + "x" +
               std::to_string(shownSize.height()) + ", not at its size " + describe(widget->geometry());
    }
    if (isSingleColour(content.toImage())) {
        return "its content shows a single colour";
    }
    return {};
}

}  // namespace

void QtScreenshotStage::setTheme(Theme theme) {
    auto* style = QStyleFactory::create("Fusion");
    QApplication::setStyle(style);  // the application takes the style over
    QApplication::setPalette(theme == Theme::Dark ? QtAppearance::darkPalette() : style->standardPalette());
}

std::string QtScreenshotStage::takeWindow(const Ref<Window>& window, const std::string& pngPath) {
    auto* presenter = QtPresenter::shared();
    if (presenter) {
        presenter->flushFrame();
    }
    return take(presenter && window ? presenter->widgetForWindow(window) : nullptr, pngPath);
}

std::string QtScreenshotStage::takeDialog(const std::string& pngPath) { return take(dialogOnTop(), pngPath); }

bool QtScreenshotStage::isDialogShown() { return dialogOnTop() != nullptr; }

std::string QtScreenshotStage::takeMenu(const std::string& pngPath) {
    return take(qobject_cast<QMenu*>(QApplication::activePopupWidget()), pngPath);
}

bool QtScreenshotStage::isMenuOpen() { return qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr; }

bool QtScreenshotStage::openMenuBar(const Ref<Window>& window) {
    auto* presenter = QtPresenter::shared();
    auto* widget = presenter && window ? presenter->widgetForWindow(window) : nullptr;
    auto* bar = widget ? widget->findChild<QMenuBar*>() : nullptr;
    if (!bar || bar->actions().isEmpty()) {
        return false;
    }
    bar->setActiveAction(bar->actions().first());
    return true;
}

void QtScreenshotStage::closeMenu() {
    if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
        menu->close();
    }
}

void QtScreenshotStage::rightClick(const Ref<View>& view) {
    auto* presenter = QtPresenter::shared();
    auto* widget = presenter && view && view->window() ? presenter->widgetForWindow(view->window()) : nullptr;
    if (!widget) {
        return;
    }
    const QPointF at = presenter->rectInWidget(view).center();
    const QPointF global = widget->mapToGlobal(at);
    // The press opens a context menu; its release belongs to the menu that then has the mouse.
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::RightButton, Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
}

bool QtScreenshotStage::pressDialogButton(const std::string& title) {
    auto* dialog = dialogOnTop();
    if (!dialog) {
        return false;
    }
    for (auto* button : dialog->findChildren<QAbstractButton*>()) {
        if (button->text() == QString::fromStdString(title)) {
            button->click();
            return true;
        }
    }
    return false;
}

}  // namespace kit::qt
