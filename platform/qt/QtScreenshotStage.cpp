#include "qt/QtScreenshotStage.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QPalette>
#include <QStyleFactory>

#include "qt/PngFile.h"

namespace kit::qt {
namespace {

// Fusion's dark counterpart of its standard palette: every role the painters use, with
// disabled text dimmed and links readable on the dark base.
QPalette darkPalette() {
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
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        palette.setColor(QPalette::Disabled, role, disabledText);
    }
    palette.setColor(QPalette::Disabled, QPalette::Highlight, QColor(0x50, 0x50, 0x55));
    return palette;
}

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

}  // namespace

void QtScreenshotStage::setTheme(Theme theme) {
    auto* style = QStyleFactory::create("Fusion");
    QApplication::setStyle(style);  // the application takes the style over
    QApplication::setPalette(theme == Theme::Dark ? darkPalette() : style->standardPalette());
}

bool QtScreenshotStage::grabDialog(const std::string& pngPath) {
    auto* dialog = dialogOnTop();
    if (!dialog) {
        return false;
    }
    return PngFile::write(dialog->grab(), pngPath);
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
