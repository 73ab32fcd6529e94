#pragma once

#include <string>
#include <string_view>

namespace quellix {

// `text` as XML character data: ampersand, angle brackets and both quotes become entities,
// so a product's name cannot change the markup of a toast or a notification body.
std::string escapeNotificationMarkup(std::string_view text);

}  // namespace quellix
