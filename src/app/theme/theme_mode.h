#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quellix::app {

enum class ThemeMode { system, light, dark };

// The stored name of a mode: "system", "light" or "dark".
std::string themeModeName(ThemeMode mode);
// The mode whose name is exactly `name`; none for any other text (case counts).
std::optional<ThemeMode> themeModeFromName(std::string_view name);

}  // namespace quellix::app
