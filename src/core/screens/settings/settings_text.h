#pragma once

#include <string>
#include <string_view>

namespace quellix {

// The text without the blanks, tabs and line breaks around it.
std::string trimmedSettingsText(std::string_view text);

}  // namespace quellix
