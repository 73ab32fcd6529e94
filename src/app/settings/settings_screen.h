#pragma once

#include <QPointer>
#include <QWidget>
#include <map>
#include <memory>
#include <vector>

#include "app/shell/screen_context.h"
#include "app/theme/theme_data.h"
#include "core/screens/settings/settings_hub.h"
#include "core/util/subscription.h"

namespace quellix {
class SecureSignOut;
}

namespace quellix::app {

class CustomButton;
class SettingsTile;
class SigningOutOverlay;

// The settings hub: the settings pages and dialogs the active profile may open, grouped, and at
// the foot the secure sign-out (or a sign-in button without a backend session).
class SettingsScreen : public QWidget {
  Q_OBJECT

 public:
  explicit SettingsScreen(const ScreenContext& context, QWidget* parent = nullptr);
  ~SettingsScreen() override;

  // The row shown for `row`; null when the profile may not see it.
  SettingsTile* tile(SettingsHubRow row) const;
  CustomButton* accountButton() const { return accountButton_; }
  bool signingOut() const { return signingOut_; }
  QWidget* signingOutOverlay() const;

  // The sign-out button's action: asks first, then backs up, wipes and signs out.
  void confirmSignOut();

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void rebuildGroups();
  void rebuildAccountButton();
  void openRow(SettingsHubRow row);
  void signOut();
  void setSigningOut(bool signingOut);
  void loadVersion();

  ScreenContext context_;
  ThemeData theme_;
  QWidget* groups_ = nullptr;
  QWidget* accountHolder_ = nullptr;
  CustomButton* accountButton_ = nullptr;
  std::map<SettingsHubRow, SettingsTile*> tiles_;
  QString versionText_;
  bool signingOut_ = false;
  QPointer<SigningOutOverlay> overlay_;
  std::shared_ptr<SecureSignOut> signOut_;
  std::vector<Subscription> subscriptions_;
};

}  // namespace quellix::app
