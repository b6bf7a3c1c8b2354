/*
 * Translates a Qt key press by trying the most specific rule first: keys with a fixed character,
 * then function keys, then ordinary text. The first two return at once, while a keypad match only
 * sets the key code and lets the text rules supply the characters. Modifier flags are set before
 * any of this, so each path carries them.
 */
#include "qt/KeyTranslator.h"

#include <iterator>
#include <utility>

#include "appkit/FunctionKeys.h"

namespace kit::qt {
namespace {

struct KeyCode {
    int qtKey;
    unsigned short code;
    char16_t character;  // what the key types when Qt gives no text
};

// Keys that type no text of their own, with the model's key codes and characters.
constexpr KeyCode kKeyCodes[] = {
    {Qt::Key_Return, kKeyCodeReturn, u'\r'},
    {Qt::Key_Enter, kKeyCodeReturn, u'\r'},
    {Qt::Key_Tab, kKeyCodeTab, u'\t'},
    {Qt::Key_Backtab, kKeyCodeTab, 0x19},
    {Qt::Key_Space, kKeyCodeSpace, u' '},
    {Qt::Key_Backspace, kKeyCodeDelete, 0x7f},
    {Qt::Key_Escape, kKeyCodeEscape, 0x1b},
    {Qt::Key_Delete, kKeyCodeForwardDelete, kDeleteFunctionKey},
    {Qt::Key_Left, kKeyCodeLeftArrow, kLeftArrowFunctionKey},
    {Qt::Key_Right, kKeyCodeRightArrow, kRightArrowFunctionKey},
    {Qt::Key_Down, kKeyCodeDownArrow, kDownArrowFunctionKey},
    {Qt::Key_Up, kKeyCodeUpArrow, kUpArrowFunctionKey},
    {Qt::Key_Home, kKeyCodeHome, kHomeFunctionKey},
    {Qt::Key_End, kKeyCodeEnd, kEndFunctionKey},
    {Qt::Key_PageUp, kKeyCodePageUp, kPageUpFunctionKey},
    {Qt::Key_PageDown, kKeyCodePageDown, kPageDownFunctionKey},
    {Qt::Key_Insert, kKeyCodeHelp, kInsertFunctionKey},
};

// The function keys' codes, F1 first; their characters run on from F1's.
constexpr unsigned short kFunctionKeyCodes[] = {
    kKeyCodeF1,  kKeyCodeF2,  kKeyCodeF3,  kKeyCodeF4,  kKeyCodeF5,  kKeyCodeF6,  kKeyCodeF7,
    kKeyCodeF8,  kKeyCodeF9,  kKeyCodeF10, kKeyCodeF11, kKeyCodeF12, kKeyCodeF13, kKeyCodeF14,
    kKeyCodeF15, kKeyCodeF16, kKeyCodeF17, kKeyCodeF18, kKeyCodeF19, kKeyCodeF20,
};

// The keypad's own codes for the keys that type text there; the text is Qt's.
constexpr std::pair<int, unsigned short> kKeypadCodes[] = {
    {Qt::Key_0, kKeyCodeKeypad0},          {Qt::Key_1, kKeyCodeKeypad0 + 1},     {Qt::Key_2, kKeyCodeKeypad0 + 2},
    {Qt::Key_3, kKeyCodeKeypad0 + 3},      {Qt::Key_4, kKeyCodeKeypad0 + 4},     {Qt::Key_5, kKeyCodeKeypad0 + 5},
    {Qt::Key_6, kKeyCodeKeypad0 + 6},      {Qt::Key_7, kKeyCodeKeypad0 + 7},     {Qt::Key_8, kKeyCodeKeypad8},
    {Qt::Key_9, kKeyCodeKeypad9},          {Qt::Key_Period, kKeyCodeKeypadDecimal},
    {Qt::Key_Comma, kKeyCodeKeypadDecimal}, {Qt::Key_Asterisk, kKeyCodeKeypadMultiply},
    {Qt::Key_Plus, kKeyCodeKeypadPlus},     {Qt::Key_Minus, kKeyCodeKeypadMinus},
    {Qt::Key_Slash, kKeyCodeKeypadDivide},  {Qt::Key_Equal, kKeyCodeKeypadEquals},
    {Qt::Key_Clear, kKeyCodeKeypadClear},
};

std::string utf8(char16_t character) { return QString(QChar(character)).toStdString(); }

}  // namespace

// Each Qt modifier is mapped on its own and the results are combined, so Ctrl+Shift gives Command
// and Shift together. Modifiers not tested here are dropped.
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
    // Both character fields get the same value, so modifiers do not alter what these keys report.
    auto typesNothing = [&fields](unsigned short code, char16_t character) {
        fields.keyCode = code;
        fields.characters = fields.charactersIgnoringModifiers = utf8(character);
        return fields;
    };
    // This runs before the keypad lookup, so the keypad's Enter gets the Return code, and its
    // arrows with Num Lock off get the plain arrow codes. The numeric pad flag still marks where
    // they came from.
    for (const auto& key : kKeyCodes) {
        if (key.qtKey == event.key()) {
            return typesNothing(key.code, key.character);
        }
    }
    if (event.key() >= Qt::Key_F1 && event.key() <= Qt::Key_F35) {
        int index = event.key() - Qt::Key_F1;
        // Qt's range reaches F35 but the code table ends at F20. F5 has index 4 and takes the
        // fifth code; F21 has index 20, past the end, and gets code 0, so only its character
        // identifies it.
        unsigned short code = index < int(std::size(kFunctionKeyCodes)) ? kFunctionKeyCodes[index] : 0;
        return typesNothing(code, char16_t(kF1FunctionKey + index));
    }
    if (event.modifiers() & Qt::KeypadModifier) {
        for (const auto& [qtKey, code] : kKeypadCodes) {
            if (qtKey == event.key()) {
                fields.keyCode = code;
            }
        }
    }
    // With Ctrl held Qt gives a control character; the key equivalent wants the letter.
    QString text = event.text();
    // Qt's key values in this range equal the ASCII characters, with letters in upper case, hence
    // the lowering. A key outside it, such as an accented letter, has only its text to go by.
    QString plain = event.key() >= Qt::Key_Space && event.key() <= Qt::Key_AsciiTilde
                        ? QString(QChar(event.key())).toLower()
                        : text;
    // Shift is put back after the lowering, so it still counts in the characters that ignore the
    // other modifiers.
    if (event.modifiers() & Qt::ShiftModifier) {
        plain = plain.toUpper();
    }
    // Ctrl+C arrives as the single character 0x03 and becomes "c"; with Shift held it becomes "C".
    // Where Qt gives no text for a key outside ASCII, such as Shift alone, both strings stay
    // empty.
    if (text.isEmpty() || (text.size() == 1 && text.at(0).unicode() < 0x20)) {
        text = plain;
    }
    fields.characters = text.toStdString();
    fields.charactersIgnoringModifiers = plain.toStdString();
    return fields;
}

}  // namespace kit::qt
