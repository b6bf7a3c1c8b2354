#include "qt/KeyTranslator.h"

namespace kit::qt {
namespace {

struct KeyCode {
    int qtKey;
    unsigned short code;
    const char* characters;  // what the key types when Qt gives no text
};

// Keys the interface reacts to, with the model's key codes and characters.
constexpr KeyCode kKeyCodes[] = {
    {Qt::Key_Return, kKeyCodeReturn, "\r"},  {Qt::Key_Enter, kKeyCodeReturn, "\r"},
    {Qt::Key_Tab, kKeyCodeTab, "\t"},        {Qt::Key_Backtab, kKeyCodeTab, "\x19"},
    {Qt::Key_Space, kKeyCodeSpace, " "},     {Qt::Key_Backspace, kKeyCodeDelete, "\x7f"},
    {Qt::Key_Escape, kKeyCodeEscape, "\x1b"}, {Qt::Key_Delete, kKeyCodeForwardDelete, "\xef\x9c\xa8"},
    {Qt::Key_Left, kKeyCodeLeftArrow, "\xef\x9c\x82"}, {Qt::Key_Right, kKeyCodeRightArrow, "\xef\x9c\x83"},
    {Qt::Key_Down, kKeyCodeDownArrow, "\xef\x9c\x81"}, {Qt::Key_Up, kKeyCodeUpArrow, "\xef\x9c\x80"},
};

}  // namespace

std::uint64_t KeyTranslator::modifierFlags(Qt::KeyboardModifiers modifiers) {
    std::uint64_t flags = 0;
    if (modifiers & Qt::ShiftModifier) {
        flags |= kEventModifierFlagShift;
    }
    if (modifiers & Qt::ControlModifier) {
        flags |= kEventModifierFlagCommand;
    }
    if (modifiers & Qt::AltModifier) {
        flags |= kEventModifierFlagOption;
    }
    if (modifiers & Qt::MetaModifier) {
        flags |= kEventModifierFlagControl;
    }
    if (modifiers & Qt::KeypadModifier) {
        flags |= kEventModifierFlagNumericPad;
    }
    return flags;
}

Event::KeyFields KeyTranslator::keyFields(const QKeyEvent& event) {
    Event::KeyFields fields;
    fields.modifierFlags = modifierFlags(event.modifiers());
    fields.isARepeat = event.isAutoRepeat();
    for (const auto& key : kKeyCodes) {
        if (key.qtKey == event.key()) {
            fields.keyCode = key.code;
            fields.characters = key.characters;
            fields.charactersIgnoringModifiers = key.characters;
            return fields;
        }
    }
    // With Ctrl held Qt gives a control character; the key equivalent wants the letter.
    QString text = event.text();
    QString plain = event.key() >= Qt::Key_Space && event.key() <= Qt::Key_AsciiTilde
                        ? QString(QChar(event.key())).toLower()
                        : text;
    if (event.modifiers() & Qt::ShiftModifier) {
        plain = plain.toUpper();
    }
    if (text.isEmpty() || (text.size() == 1 && text.at(0).unicode() < 0x20)) {
        text = plain;
    }
    fields.characters = text.toStdString();
    fields.charactersIgnoringModifiers = plain.toStdString();
    return fields;
}

}  // namespace kit::qt
