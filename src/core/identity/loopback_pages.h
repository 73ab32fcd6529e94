#pragma once

#include <string>

namespace quellix::loopback_pages {

// The pages the loopback listener shows in the browser tab that comes back to the program.
// Both are complete HTML documents; the error page escapes what the identity provider sent.
std::string successHtml();
std::string errorHtml(const std::string& errorCode, const std::string& description);

}  // namespace quellix::loopback_pages
