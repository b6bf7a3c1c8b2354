#pragma once

#include <QEvent>
#include <QWidget>
#include <functional>
#include <utility>

namespace kit::qt {

// A widget that is never shown, for painting views off the screen with the application's
// palette, which tells when that palette changed (the desktop turned dark or light).
class PaletteCanvas : public QWidget {
public:
    explicit PaletteCanvas(std::function<void()> paletteChanged) : paletteChanged_(std::move(paletteChanged)) {}

protected:
    void changeEvent(QEvent* event) override {
        QWidget::changeEvent(event);
        if (event->type() == QEvent::PaletteChange && paletteChanged_) {
            paletteChanged_();
        }
    }

private:
    std::function<void()> paletteChanged_;
};

}  // namespace kit::qt
