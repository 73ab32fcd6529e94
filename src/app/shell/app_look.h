#pragma once

#include <functional>
#include <memory>
#include <string>

#include "app/theme/theme_data.h"
#include "core/util/subscription.h"

class QObject;
class QTranslator;

namespace quellix {
class AppLocalizations;
class ProviderContainer;
}  // namespace quellix

namespace quellix::app {

// The theme and the message catalogue the window shows, following the stored theme mode and
// language: after a change it applies the new look to the whole application and then tells
// `onChanged`, so the frame can rebuild its open screens. Lives on the UI thread. The catalogue
// it replaces stays alive until `onChanged` has returned; widgets that hold it longer keep it
// through `sharedL10n`.
//
// With `beforeRestyle`, a change is taken on the event loop's next turn (the control that asked
// for it has returned by then), and `beforeRestyle` is told first: what the window lets go of
// there is never restyled, only to be built again.
class AppLook {
 public:
  AppLook(ProviderContainer& container, std::function<void()> onChanged = {}, std::function<void()> beforeRestyle = {});
  ~AppLook();
  AppLook(const AppLook&) = delete;
  AppLook& operator=(const AppLook&) = delete;

  const ThemeData& theme() const { return theme_; }
  const AppLocalizations& l10n() const { return *l10n_; }
  // The catalogue shown, for whoever must keep it alive while a widget built with it lives on.
  std::shared_ptr<const AppLocalizations> sharedL10n() const { return l10n_; }
  const std::string& languageCode() const { return languageCode_; }

  void setOnChanged(std::function<void()> onChanged) { onChanged_ = std::move(onChanged); }

 private:
  void update();
  void changed();
  void takeChange();
  // The toolkit's own dialogs (file chooser, print dialog) in the language shown, where the
  // system has the toolkit's translation for it.
  void loadToolkitTranslation();

  ProviderContainer& container_;
  std::function<void()> onChanged_;
  std::function<void()> beforeRestyle_;
  // Where a change waits for the next turn; a second change before then is taken with the first.
  std::unique_ptr<QObject> nextTurn_;
  bool changePending_ = false;
  ThemeData theme_;
  std::string languageCode_;
  std::shared_ptr<const AppLocalizations> l10n_;
  std::unique_ptr<QTranslator> toolkitTranslator_;
  std::string toolkitLanguage_;
  Subscription themeSubscription_;
  Subscription localeSubscription_;
};

}  // namespace quellix::app
