#pragma once

#include <QPointer>
#include <QWidget>
#include <vector>

#include "app/shell/screen_context.h"
#include "app/theme/theme_data.h"
#include "core/util/subscription.h"

class QVBoxLayout;

namespace quellix::app {

class SettingsTile;

// The entry to backup and restore and, for the owner only, to the organisation reset behind a
// PIN check.
class DataManagementSettingsScreen : public QWidget {
  Q_OBJECT

 public:
  explicit DataManagementSettingsScreen(const ScreenContext& context, QWidget* parent = nullptr);

  SettingsTile* backupTile() const { return backupTile_; }
  // None unless the owner is using the program.
  SettingsTile* resetTile() const { return resetTile_; }
  // The danger-zone row's action: a PIN must be set and verified before the reset page opens.
  void startReset();

 private:
  void rebuild();

  ScreenContext context_;
  ThemeData theme_;
  QVBoxLayout* column_ = nullptr;
  std::vector<QWidget*> sections_;
  SettingsTile* backupTile_ = nullptr;
  SettingsTile* resetTile_ = nullptr;
  Subscription roleSubscription_;
};

}  // namespace quellix::app
