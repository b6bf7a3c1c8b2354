#pragma once

namespace kit {

// Virtual key codes, with the platform's numbers, of the keys beyond those the interface
// reacts to itself (Event.h): navigation, function and keypad keys.
inline constexpr unsigned short kKeyCodeHelp = 114;  // the Insert key of PC keyboards
inline constexpr unsigned short kKeyCodeHome = 115;
inline constexpr unsigned short kKeyCodePageUp = 116;
inline constexpr unsigned short kKeyCodeEnd = 119;
inline constexpr unsigned short kKeyCodePageDown = 121;
inline constexpr unsigned short kKeyCodeF1 = 122;
inline constexpr unsigned short kKeyCodeF2 = 120;
inline constexpr unsigned short kKeyCodeF3 = 99;
inline constexpr unsigned short kKeyCodeF4 = 118;
inline constexpr unsigned short kKeyCodeF5 = 96;
inline constexpr unsigned short kKeyCodeF6 = 97;
inline constexpr unsigned short kKeyCodeF7 = 98;
inline constexpr unsigned short kKeyCodeF8 = 100;
inline constexpr unsigned short kKeyCodeF9 = 101;
inline constexpr unsigned short kKeyCodeF10 = 109;
inline constexpr unsigned short kKeyCodeF11 = 103;
inline constexpr unsigned short kKeyCodeF12 = 111;
inline constexpr unsigned short kKeyCodeF13 = 105;
inline constexpr unsigned short kKeyCodeF14 = 107;
inline constexpr unsigned short kKeyCodeF15 = 113;
inline constexpr unsigned short kKeyCodeF16 = 106;
inline constexpr unsigned short kKeyCodeF17 = 64;
inline constexpr unsigned short kKeyCodeF18 = 79;
inline constexpr unsigned short kKeyCodeF19 = 80;
inline constexpr unsigned short kKeyCodeF20 = 90;
inline constexpr unsigned short kKeyCodeKeypadDecimal = 65;
inline constexpr unsigned short kKeyCodeKeypadMultiply = 67;
inline constexpr unsigned short kKeyCodeKeypadPlus = 69;
inline constexpr unsigned short kKeyCodeKeypadClear = 71;
inline constexpr unsigned short kKeyCodeKeypadDivide = 75;
inline constexpr unsigned short kKeyCodeKeypadMinus = 78;
inline constexpr unsigned short kKeyCodeKeypadEquals = 81;
inline constexpr unsigned short kKeyCodeKeypad0 = 82;  // 1 to 7 follow at 83 to 89
inline constexpr unsigned short kKeyCodeKeypad8 = 91;
inline constexpr unsigned short kKeyCodeKeypad9 = 92;

// The characters of keys that type none, with the platform's private-use code points.
inline constexpr char16_t kUpArrowFunctionKey = 0xF700;
inline constexpr char16_t kDownArrowFunctionKey = 0xF701;
inline constexpr char16_t kLeftArrowFunctionKey = 0xF702;
inline constexpr char16_t kRightArrowFunctionKey = 0xF703;
inline constexpr char16_t kF1FunctionKey = 0xF704;  // F2 to F35 follow
inline constexpr char16_t kInsertFunctionKey = 0xF727;
inline constexpr char16_t kDeleteFunctionKey = 0xF728;
inline constexpr char16_t kHomeFunctionKey = 0xF729;
inline constexpr char16_t kEndFunctionKey = 0xF72B;
inline constexpr char16_t kPageUpFunctionKey = 0xF72C;
inline constexpr char16_t kPageDownFunctionKey = 0xF72D;

}  // namespace kit
