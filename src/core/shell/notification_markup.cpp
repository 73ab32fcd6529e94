/*
 * Builds an escaped copy of a text in one pass, replacing five special characters with entities.
 */
#include "core/shell/notification_markup.h"

namespace quellix {

std::string escapeNotificationMarkup(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  // Only input characters are examined, so the ampersand of an added entity is not escaped again.
  for (char c : text) {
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
        out += "&apos;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

}  // namespace quellix
