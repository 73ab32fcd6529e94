#pragma once

#include <QWidget>
#include <vector>

#include "app/shell/screen_context.h"
#include "app/theme/theme_data.h"
#include "core/util/subscription.h"

class QStackedWidget;

namespace quellix::app {

class CustomButton;
class SettingsSwitch;
class SettingsTile;

// The daily stock reminder: on or off, and its time of day. Edits stay in their providers until
// "Save Changes" writes them; the page loads the stored values each time it opens. A change of
// theme or language restyles the page without dropping the edits.
class RemindersSettingsScreen : public QWidget, public RestylingScreen {
  Q_OBJECT

 public:
  explicit RemindersSettingsScreen(const ScreenContext& context, QWidget* parent = nullptr);

  void applyContext(const ScreenContext& context) override;

  bool isLoading() const { return loading_; }
  SettingsSwitch* notificationsSwitch() const { return switch_; }
  SettingsTile* timeTile() const { return time_; }
  CustomButton* saveButton() const { return save_; }

  // The time row's action: the picker, only while reminders are switched on.
  void pickTime();
  void save();

 private:
  void load();
  void rebuild();

  ScreenContext context_;
  ThemeData theme_;
  bool loading_ = true;
  QStackedWidget* stack_ = nullptr;
  QWidget* content_ = nullptr;
  SettingsSwitch* switch_ = nullptr;
  SettingsTile* time_ = nullptr;
  CustomButton* save_ = nullptr;
  std::vector<Subscription> subscriptions_;
};

}  // namespace quellix::app
