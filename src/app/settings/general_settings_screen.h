#pragma once

#include <QWidget>
#include <vector>

#include "app/shell/screen_context.h"
#include "app/theme/theme_data.h"
#include "core/util/subscription.h"

namespace quellix::app {

class SettingsSwitch;
class SettingsTile;

// The machine's own preferences: dark theme, launch at login, receipt paper size and language.
// Each change goes straight to the holder that owns the value; there is no save button.
class GeneralSettingsScreen : public QWidget {
  Q_OBJECT

 public:
  explicit GeneralSettingsScreen(const ScreenContext& context, QWidget* parent = nullptr);

  SettingsTile* darkModeTile() const { return darkMode_; }
  SettingsSwitch* darkModeSwitch() const { return darkModeSwitch_; }
  SettingsTile* startupTile() const { return startup_; }
  // The launch-at-login switch; null while the state is loading or failed.
  SettingsSwitch* startupSwitch() const { return startupSwitch_; }
  SettingsTile* receiptSizeTile() const { return receiptSize_; }
  SettingsTile* languageTile() const { return language_; }

  void chooseReceiptSize();
  void chooseLanguage();

 private:
  void rebuild();
  void setDark(bool dark);
  void showError(const std::exception& error);

  ScreenContext context_;
  ThemeData theme_;
  QWidget* content_ = nullptr;
  SettingsTile* darkMode_ = nullptr;
  SettingsSwitch* darkModeSwitch_ = nullptr;
  SettingsTile* startup_ = nullptr;
  SettingsSwitch* startupSwitch_ = nullptr;
  SettingsTile* receiptSize_ = nullptr;
  SettingsTile* language_ = nullptr;
  std::vector<Subscription> subscriptions_;
};

}  // namespace quellix::app
