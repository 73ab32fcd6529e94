#include "app/shell/app_look.h"

#include "app/theme/app_theme.h"
#include "app/theme/display_preference_providers.h"
#include "app/theme/locale_text_theme.h"
#include "app/theme/theme_style.h"
#include "core/l10n/app_localizations_delegate.h"
#include "core/state/provider_container.h"

namespace quellix::app {

AppLook::AppLook(ProviderContainer& container, std::function<void()> onChanged)
    : container_(container), onChanged_(std::move(onChanged)) {
  update();
  themeSubscription_ = container_.listen(themeModeProvider, [this](const ThemeMode&) { changed(); });
  localeSubscription_ = container_.listen(localeProvider, [this](const AppLocale&) { changed(); });
}

AppLook::~AppLook() = default;

void AppLook::changed() {
  update();
  if (onChanged_) onChanged_();
}

void AppLook::update() {
  const ThemeMode mode = container_.read(themeModeProvider);
  // A stored language the program has no texts for is shown in English.
  std::string code = container_.read(localeProvider).languageCode;
  if (!supportsLocale(code)) code = "en";
  ThemeData theme = AppTheme::forMode(mode, ThemeStyle::systemPrefersDark());
  theme.textTheme = buildLocaleTextTheme(code, theme.textTheme);
  if (!l10n_ || code != languageCode_) l10n_ = lookupAppLocalizations(code);
  languageCode_ = code;
  theme_ = theme;
  ThemeStyle::apply(theme_);
}

}  // namespace quellix::app
