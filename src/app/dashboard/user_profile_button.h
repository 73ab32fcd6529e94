#pragma once

#include <QFrame>
#include <vector>

#include "app/theme/theme_data.h"
#include "core/screens/dashboard/profile_identity.h"
#include "core/state/state.h"

class QLabel;
class QToolButton;

namespace quellix::app {

class AvatarDisplayWidget;
class QuellDialogOverlay;

// The pop-up of the profile button: a large avatar, the name and the e-mail address (or "Team
// Member"). It only informs; it closes from its close button or a click outside.
class ProfilePopupDialog : public QFrame {
  Q_OBJECT

 public:
  ProfilePopupDialog(const ThemeData& theme, const ProfileIdentity& identity, QWidget* parent = nullptr);

  QLabel* nameLabel() const { return name_; }
  QLabel* subtitleLabel() const { return subtitle_; }
  AvatarDisplayWidget* avatar() const { return avatar_; }
  QToolButton* closeButton() const { return close_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  Argb colour_;
  QLabel* name_ = nullptr;
  QLabel* subtitle_ = nullptr;
  AvatarDisplayWidget* avatar_ = nullptr;
  QToolButton* close_ = nullptr;
};

// The top bar's button showing who uses the program: the active team member, or the signed-in
// owner, with an avatar and a name. It follows the profile providers at once.
class UserProfileButton : public QFrame {
  Q_OBJECT

 public:
  UserProfileButton(ProviderContainer& container, const ThemeData& theme, QWidget* parent = nullptr);

  const ProfileIdentity& identity() const { return identity_; }
  QLabel* nameLabel() const { return name_; }
  AvatarDisplayWidget* avatar() const { return avatar_; }
  QuellDialogOverlay* openPopup();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void refresh();

  ProviderContainer& container_;
  ThemeData theme_;
  std::vector<Subscription> subscriptions_;
  Subscription accountListener_;
  ProfileIdentity identity_;
  QLabel* name_ = nullptr;
  AvatarDisplayWidget* avatar_ = nullptr;
};

}  // namespace quellix::app
