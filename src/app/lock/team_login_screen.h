#pragma once

#include <vector>

#include "app/auth/auth_screen_base.h"
#include "core/screens/lock/team_login_form.h"
#include "core/util/subscription.h"

class QLabel;
class QStackedWidget;

namespace quellix::app {

class QuellDropdown;

// "/team-login": a team member of the organisation chooses their name and signs in with their
// own PIN, which makes them the active profile and opens the dashboard.
class TeamLoginScreen : public AuthScreenBase {
  Q_OBJECT

 public:
  explicit TeamLoginScreen(const ScreenContext& context, QWidget* parent = nullptr);
  ~TeamLoginScreen() override;

  const std::vector<TeamMember>& members() const { return members_; }
  const TeamLoginForm& form() const { return form_; }
  QuellDropdown* memberDropdown() const { return dropdown_; }
  CustomTextField* pinInput() const { return pin_; }
  void choose(const TeamMember& member);
  void signIn();

 private:
  void reload();
  QWidget* chrome(QWidget* body);
  QWidget* emptyPanel();
  QWidget* failurePanel(const std::string& error);
  QWidget* formPanel();
  void redrawDropdown();
  void redrawButton();
  void showState(QWidget* page);

  TeamLoginForm form_;
  std::vector<TeamMember> members_;
  QStackedWidget* states_ = nullptr;
  TextBuffer* pinText_;
  QWidget* dropdownHolder_ = nullptr;
  QuellDropdown* dropdown_ = nullptr;
  QLabel* memberError_ = nullptr;
  CustomTextField* pin_ = nullptr;
  QWidget* buttonHolder_ = nullptr;
  Subscription organization_;
};

}  // namespace quellix::app
