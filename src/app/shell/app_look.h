#pragma once

#include <functional>
#include <memory>
#include <string>

#include "app/theme/theme_data.h"
#include "core/util/subscription.h"

namespace quellix {
class AppLocalizations;
class ProviderContainer;
}  // namespace quellix

namespace quellix::app {

// The theme and the message catalogue the window shows, following the stored theme mode and
// language: after a change it applies the new look to the whole application and then tells
// `onChanged`, so the frame can rebuild its open screens. Lives on the UI thread.
class AppLook {
 public:
  AppLook(ProviderContainer& container, std::function<void()> onChanged = {});
  ~AppLook();
  AppLook(const AppLook&) = delete;
  AppLook& operator=(const AppLook&) = delete;

  const ThemeData& theme() const { return theme_; }
  const AppLocalizations& l10n() const { return *l10n_; }
  const std::string& languageCode() const { return languageCode_; }

  void setOnChanged(std::function<void()> onChanged) { onChanged_ = std::move(onChanged); }

 private:
  void update();
  void changed();

  ProviderContainer& container_;
  std::function<void()> onChanged_;
  ThemeData theme_;
  std::string languageCode_;
  std::unique_ptr<AppLocalizations> l10n_;
  Subscription themeSubscription_;
  Subscription localeSubscription_;
};

}  // namespace quellix::app
