#pragma once

#include <QAbstractListModel>
#include <memory>
#include <vector>

#include "app/auth/auth_screen_base.h"
#include "core/screens/auth/profile_switcher_model.h"
#include "core/screens/auth/secure_sign_out.h"
#include "core/identity/switcher_profile.h"
#include "core/util/subscription.h"

class QListView;
class QStackedWidget;

namespace quellix::app {

// The profiles of the switcher as rows of a list model: display text the name, and the whole
// profile for the delegate.
class SwitcherProfileModel : public QAbstractListModel {
  Q_OBJECT

 public:
  using QAbstractListModel::QAbstractListModel;
  void setProfiles(std::vector<SwitcherProfile> profiles);
  const std::vector<SwitcherProfile>& profiles() const { return profiles_; }
  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;

 private:
  std::vector<SwitcherProfile> profiles_;
};

// "/profile-switcher": who is using the machine; also the secure sign-out.
class ProfileSwitcherScreen : public AuthScreenBase {
  Q_OBJECT

 public:
  explicit ProfileSwitcherScreen(const ScreenContext& context, QWidget* parent = nullptr);
  ~ProfileSwitcherScreen() override;

  const SwitcherProfileModel& profiles() const { return *profiles_; }
  QListView* profileList() const { return list_; }
  bool isSigningOut() const { return signingOut_; }
  void chooseProfile(const SwitcherProfile& profile);
  // Asks first; runs the sequence on "Sign Out".
  void confirmSignOut();
  void signOutCompletely();

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void reload();
  void enter();
  void setSigningOut(bool signingOut);
  void fitList();

  ProfileSwitcherModel model_;
  SwitcherProfileModel* profiles_;
  QStackedWidget* states_ = nullptr;
  QListView* list_ = nullptr;
  QWidget* signOutHolder_ = nullptr;
  QWidget* overlay_ = nullptr;
  QWidget* headerHolder_ = nullptr;
  bool signingOut_ = false;
  std::shared_ptr<SecureSignOut> signOut_;
  Subscription organization_;
  Subscription profileList_;
};

}  // namespace quellix::app
