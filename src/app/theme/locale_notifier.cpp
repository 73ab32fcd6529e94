/*
 * Keeps the language code under one preferences key: build reads it back without checking it, and
 * setLocale writes it before changing the state.
 */
#include "app/theme/locale_notifier.h"

#include "core/platform/platform_providers.h"

namespace quellix::app {

AppLocale LocaleNotifier::build(Ref& ref) {
  const auto stored = ref.read(sharedPreferencesProvider)->getString(kLocaleKey);
  if (!stored) return {};
  return {*stored};
}

void LocaleNotifier::setLocale(const AppLocale& locale) {
  ref().read(sharedPreferencesProvider)->setString(kLocaleKey, locale.languageCode);
  setState(locale);
}

}  // namespace quellix::app
