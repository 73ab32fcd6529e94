#include "app/shell/app_look.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTimer>
#include <QTranslator>

#include "app/theme/app_theme.h"
#include "app/theme/display_preference_providers.h"
#include "app/theme/locale_text_theme.h"
#include "app/theme/theme_style.h"
#include "core/l10n/app_localizations_delegate.h"
#include "core/state/provider_container.h"

namespace quellix::app {

AppLook::AppLook(ProviderContainer& container, std::function<void()> onChanged, std::function<void()> beforeRestyle)
    : container_(container), onChanged_(std::move(onChanged)), beforeRestyle_(std::move(beforeRestyle)) {
  if (beforeRestyle_) nextTurn_ = std::make_unique<QObject>();
  update();
  themeSubscription_ = container_.listen(themeModeProvider, [this](const ThemeMode&) { changed(); });
  localeSubscription_ = container_.listen(localeProvider, [this](const AppLocale&) { changed(); });
}

AppLook::~AppLook() {
  if (toolkitTranslator_ && QCoreApplication::instance() != nullptr) {
    QCoreApplication::removeTranslator(toolkitTranslator_.get());
  }
}

void AppLook::changed() {
  if (!nextTurn_) {
    takeChange();
    return;
  }
  if (changePending_) return;
  changePending_ = true;
  QTimer::singleShot(0, nextTurn_.get(), [this] {
    changePending_ = false;
    takeChange();
  });
}

void AppLook::takeChange() {
  if (beforeRestyle_) beforeRestyle_();
  // Restyling the application runs the widgets built with the old catalogue before the frame
  // gets to rebuild them.
  const std::shared_ptr<const AppLocalizations> previous = l10n_;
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
  loadToolkitTranslation();
  ThemeStyle::apply(theme_);
}

void AppLook::loadToolkitTranslation() {
  if (toolkitLanguage_ == languageCode_ || QCoreApplication::instance() == nullptr) return;
  toolkitLanguage_ = languageCode_;
  if (toolkitTranslator_) {
    QCoreApplication::removeTranslator(toolkitTranslator_.get());
    toolkitTranslator_.reset();
  }
  // English is the toolkit's own; for the others the system may lack the file (Debian ships
  // Spanish, not Nepali, Hindi or Bengali): those dialogs then stay in English.
  if (languageCode_ == "en") return;
  auto translator = std::make_unique<QTranslator>();
  if (translator->load(QStringLiteral("qtbase_") + QString::fromStdString(languageCode_),
                       QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    QCoreApplication::installTranslator(translator.get());
    toolkitTranslator_ = std::move(translator);
  }
}

}  // namespace quellix::app
