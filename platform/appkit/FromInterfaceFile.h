#pragma once

namespace kit {

// Passed to the constructor of a controller that an interface file (a storyboard scene or
// a nib) makes, so that the controller knows how it was made.
struct FromInterfaceFile {};
inline constexpr FromInterfaceFile fromInterfaceFile{};

}  // namespace kit
