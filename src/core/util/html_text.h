#pragma once

#include <string>
#include <string_view>

namespace quellix {

// `text` made safe to place in an HTML page as text or inside a quoted attribute: the five
// characters that markup gives meaning to are written as entities. Header-only, so that the
// backend stand-in can use it without linking the core.
inline std::string htmlEscape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        out.push_back(c);
    }
  }
  return out;
}

}  // namespace quellix
