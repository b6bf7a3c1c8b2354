#pragma once

// The application's name as people know it: its desktop entry's name, the title of its main
// window and of its alerts.
namespace ApplicationName {

constexpr const char* kName = "Vantora";

}  // namespace ApplicationName
