#pragma once

#include <string>
#include <string_view>

namespace quellix {

// The text without the blanks (spaces, tabs, line breaks) around it, as the settings forms
// compare and store what people typed.
inline std::string trimAdminBlanks(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
  size_t first = 0;
  size_t last = text.size();
  while (first < last && blank(text[first])) ++first;
  while (last > first && blank(text[last - 1])) --last;
  return std::string(text.substr(first, last - first));
}

}  // namespace quellix
