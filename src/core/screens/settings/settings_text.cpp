/*
 * Strips ASCII whitespace from both ends of a text, leaves inner blanks alone and returns an empty
 * string for blank input.
 */
#include "core/screens/settings/settings_text.h"

namespace quellix {

std::string trimmedSettingsText(std::string_view text) {
  constexpr std::string_view kBlanks = " \t\r\n\f\v";
  const size_t first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  const size_t last = text.find_last_not_of(kBlanks);
  return std::string(text.substr(first, last - first + 1));
}

}  // namespace quellix
