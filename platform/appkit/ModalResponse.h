#pragma once

namespace kit {

// The answer of a modal session, a sheet or an alert; the platform's values.
using ModalResponse = long;
inline constexpr ModalResponse kModalResponseCancel = 0;
inline constexpr ModalResponse kModalResponseOK = 1;
inline constexpr ModalResponse kModalResponseStop = -1000;
inline constexpr ModalResponse kModalResponseAbort = -1001;
inline constexpr ModalResponse kModalResponseContinue = -1002;
inline constexpr ModalResponse kAlertFirstButtonReturn = 1000;
inline constexpr ModalResponse kAlertSecondButtonReturn = 1001;
inline constexpr ModalResponse kAlertThirdButtonReturn = 1002;

}  // namespace kit
