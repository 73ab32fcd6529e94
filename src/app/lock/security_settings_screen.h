#pragma once

#include <QWidget>
#include <vector>

#include "app/shell/screen_context.h"
#include "core/util/subscription.h"

namespace quellix::app {

class PinSwitch;
class SettingsTile;

// "/settings/security": turns the application lock on and off, changes the PIN and replaces the
// recovery code. It keeps no state of its own: it shows what the lock controller reports, and
// the PIN dialogs make the changes.
class SecuritySettingsScreen : public QWidget {
  Q_OBJECT

 public:
  explicit SecuritySettingsScreen(const ScreenContext& context, QWidget* parent = nullptr);
  ~SecuritySettingsScreen() override;

  SettingsTile* lockTile() const { return lockTile_; }
  PinSwitch* lockSwitch() const { return switch_; }
  SettingsTile* recoveryTile() const { return recoveryTile_; }
  void regenerateRecoveryCode();

 private:
  void redraw();

  ScreenContext context_;
  QWidget* content_ = nullptr;
  SettingsTile* lockTile_ = nullptr;
  PinSwitch* switch_ = nullptr;
  SettingsTile* recoveryTile_ = nullptr;
  std::vector<Subscription> subscriptions_;
};

}  // namespace quellix::app
