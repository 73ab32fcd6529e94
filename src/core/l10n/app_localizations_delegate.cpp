#include "core/l10n/app_localizations_delegate.h"

#include <string>

#include "core/l10n/app_localizations_bn.h"
#include "core/l10n/app_localizations_en.h"
#include "core/l10n/app_localizations_es.h"
#include "core/l10n/app_localizations_hi.h"
#include "core/l10n/app_localizations_ne.h"
#include "core/util/error.h"

namespace quellix {

const std::array<std::string_view, 5>& supportedLanguageCodes() {
  static const std::array<std::string_view, 5> codes = {"en", "ne", "hi", "es", "bn"};
  return codes;
}

std::string_view languageCodeOf(std::string_view locale) { return locale.substr(0, locale.find_first_of("_-")); }

bool supportsLocale(std::string_view locale) {
  const std::string_view code = languageCodeOf(locale);
  for (std::string_view supported : supportedLanguageCodes()) {
    if (code == supported) return true;
  }
  return false;
}

bool shouldReloadLocalizations() { return false; }

std::unique_ptr<AppLocalizations> lookupAppLocalizations(std::string_view locale) {
  const std::string_view code = languageCodeOf(locale);
  if (code == "bn") return std::make_unique<AppLocalizationsBn>("bn");
  if (code == "en") return std::make_unique<AppLocalizationsEn>("en");
  if (code == "es") return std::make_unique<AppLocalizationsEs>("es");
  if (code == "hi") return std::make_unique<AppLocalizationsHi>("hi");
  if (code == "ne") return std::make_unique<AppLocalizationsNe>("ne");
  throw Error("AppLocalizations.delegate failed to load unsupported locale \"" + std::string(locale) +
              "\". The message catalogue was generated without this language, so its generation from the "
              "catalogue files is at fault.");
}

}  // namespace quellix
