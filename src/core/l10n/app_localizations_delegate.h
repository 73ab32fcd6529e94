#pragma once

#include <array>
#include <memory>
#include <string_view>

#include "core/l10n/app_localizations.h"

// Choosing the catalogue for a locale. A locale is written as "en", "en_US", "es-419" or
// "zh_Hant_TW": only the language code before the first "_" or "-" counts.
namespace quellix {

// The languages of the catalogue, in the order the window offers them.
const std::array<std::string_view, 5>& supportedLanguageCodes();

// The language code of a locale ("ne" for "ne_NP").
std::string_view languageCodeOf(std::string_view locale);

// True when the locale's language has a catalogue; country and script are ignored.
bool supportsLocale(std::string_view locale);

// A loaded catalogue never needs loading again: its texts are constants.
bool shouldReloadLocalizations();

// A new catalogue for the locale's language, its locale name the bare language code. Throws quellix::Error
// for any other language; the window only asks for locales that supportsLocale accepts.
std::unique_ptr<AppLocalizations> lookupAppLocalizations(std::string_view locale);

}  // namespace quellix
