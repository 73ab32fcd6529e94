/*
 * Maps a language code to its picker label by exact, case-sensitive match: "es" gives "Español
 * (Spanish)", while "ES" comes back as "ES".
 */
#include "app/theme/app_locale.h"

namespace quellix::app {

std::string getLocaleDisplayName(const std::string& languageCode) {
  if (languageCode == "en") return "English";
  if (languageCode == "ne") return "नेपाली (Nepali)";
  if (languageCode == "hi") return "हिन्दी (Hindi)";
  if (languageCode == "es") return "Español (Spanish)";
  if (languageCode == "bn") return "বাংলা (Bangla)";
  return languageCode;
}

}  // namespace quellix::app
