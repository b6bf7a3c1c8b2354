/*
 * Runs a table of Qt key presses through KeyTranslator::keyFields and compares the key code, the
 * characters and the numeric pad flag it returns with the model's expected values. Each row stands
 * alone, so the order of the rows does not matter.
 */
#include <gtest/gtest.h>

#include <QKeyEvent>

#include "appkit/FunctionKeys.h"
#include "qt/KeyTranslator.h"

namespace kit::qt::testing {
namespace {

// The key, modifiers and text make up the Qt event; keyCode and characters are what the
// translation must give. The name labels a failure.
struct KeyCase {
    const char* name;
    int qtKey;
    Qt::KeyboardModifiers modifiers;
    QString text;
    unsigned short keyCode;
    std::string characters;
};

// The function key constants are single UTF-16 units, while the translated characters are compared
// as UTF-8.
std::string utf8(char16_t character) { return QString(QChar(character)).toStdString(); }

// Function keys count up from F1, so F5 is kF1FunctionKey + 4 and F12 is + 11. The key 7 appears
// twice: the keypad modifier alone decides between the keypad's code and 0.
TEST(KeyTranslatorTest, KeysPeopleUseBecomeTheModelsKeyCodesAndCharacters) {
    const KeyCase cases[] = {
        {"Home", Qt::Key_Home, Qt::NoModifier, "", kKeyCodeHome, utf8(kHomeFunctionKey)},
        {"End", Qt::Key_End, Qt::NoModifier, "", kKeyCodeEnd, utf8(kEndFunctionKey)},
        {"Page Up", Qt::Key_PageUp, Qt::NoModifier, "", kKeyCodePageUp, utf8(kPageUpFunctionKey)},
        {"Page Down", Qt::Key_PageDown, Qt::NoModifier, "", kKeyCodePageDown, utf8(kPageDownFunctionKey)},
        {"Insert", Qt::Key_Insert, Qt::NoModifier, "", kKeyCodeHelp, utf8(kInsertFunctionKey)},
        {"F1", Qt::Key_F1, Qt::NoModifier, "", kKeyCodeF1, utf8(kF1FunctionKey)},
        {"F5", Qt::Key_F5, Qt::NoModifier, "", kKeyCodeF5, utf8(kF1FunctionKey + 4)},
        {"F12", Qt::Key_F12, Qt::NoModifier, "", kKeyCodeF12, utf8(kF1FunctionKey + 11)},
        {"Shift F10", Qt::Key_F10, Qt::ShiftModifier, "", kKeyCodeF10, utf8(kF1FunctionKey + 9)},
        {"keypad 7", Qt::Key_7, Qt::KeypadModifier, "7", kKeyCodeKeypad0 + 7, "7"},
        {"keypad 9", Qt::Key_9, Qt::KeypadModifier, "9", kKeyCodeKeypad9, "9"},
        {"keypad plus", Qt::Key_Plus, Qt::KeypadModifier, "+", kKeyCodeKeypadPlus, "+"},
        {"keypad decimal", Qt::Key_Period, Qt::KeypadModifier, ".", kKeyCodeKeypadDecimal, "."},
        {"keypad Home without Num Lock", Qt::Key_Home, Qt::KeypadModifier, "", kKeyCodeHome, utf8(kHomeFunctionKey)},
        {"keypad Enter", Qt::Key_Enter, Qt::KeypadModifier, "\r", kKeyCodeReturn, "\r"},
        {"main row 7", Qt::Key_7, Qt::NoModifier, "7", 0, "7"},
    };
    for (const auto& c : cases) {
        QKeyEvent event(QEvent::KeyPress, c.qtKey, c.modifiers, c.text);
        auto fields = KeyTranslator::keyFields(event);
        EXPECT_EQ(fields.keyCode, c.keyCode) << c.name;
        EXPECT_EQ(fields.characters, c.characters) << c.name;
        // The two flags use different bits, so both are reduced to bool before they are compared.
        EXPECT_EQ(bool(fields.modifierFlags & kEventModifierFlagNumericPad), bool(c.modifiers & Qt::KeypadModifier))
            << c.name;
    }
}

}  // namespace
}  // namespace kit::qt::testing
