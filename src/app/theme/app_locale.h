#pragma once

#include <string>

namespace quellix::app {

// A UI language, by its language code only ("en", "ne", "hi", "es", "bn").
struct AppLocale {
  std::string languageCode = "en";
  bool operator==(const AppLocale&) const = default;
};

// The language's name for the language picker; any code it does not know is returned unchanged.
std::string getLocaleDisplayName(const std::string& languageCode);

}  // namespace quellix::app
