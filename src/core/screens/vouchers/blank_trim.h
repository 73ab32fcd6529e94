#pragma once

#include <string_view>

namespace quellix {

// The text without the blanks (spaces, tabs, line breaks) at both ends, as the forms trim what
// was typed.
inline std::string_view trimBlanks(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

}  // namespace quellix
