#pragma once

#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "app/shell/screen_context.h"
#include "core/model/team_member.h"
#include "core/screens/team/team_member_form.h"

class QAbstractButton;
class QCheckBox;
class QLabel;

namespace quellix {
class TeamMemberService;
}

namespace quellix::app {

class AvatarDisplayWidget;
class CustomButton;
class CustomTextField;
class QuellDialogOverlay;

struct ThemeData;

// Adds a team member to the current organisation, or edits one: avatar, name, PIN, role and,
// when editing, whether the member may still sign in. The form shown in the kit's base dialog
// frame; it closes with the saved member.
class AddTeamMemberDialog : public QWidget {
  Q_OBJECT

 public:
  AddTeamMemberDialog(const ScreenContext& context, std::optional<TeamMember> existing, QWidget* parent = nullptr);

  // Opens over the window of `host`; a click outside closes it without a member.
  static QuellDialogOverlay* open(QWidget* host, const ScreenContext& context, std::optional<TeamMember> existing,
                                  std::function<void(std::optional<TeamMember>)> done);

  void save();
  void chooseAvatar();
  TeamMemberForm& form() { return form_; }
  CustomTextField* nameField() const { return name_; }
  CustomTextField* pinField() const { return pin_; }
  CustomTextField* confirmationField() const { return confirmation_; }
  QAbstractButton* adminSegment() const { return admin_; }
  QAbstractButton* memberSegment() const { return member_; }
  QLabel* roleDescription() const { return roleDescription_; }
  QCheckBox* activeSwitch() const { return active_; }
  const std::optional<TeamMember>& savedMember() const { return saved_; }

 private:
  void buildForm(const ThemeData& theme);
  void showRole();
  void showAvatar();

  ScreenContext context_;
  std::shared_ptr<TeamMemberService> team_;
  TeamMemberForm form_;
  QWidget* avatarHolder_ = nullptr;
  CustomTextField* name_ = nullptr;
  CustomTextField* pin_ = nullptr;
  CustomTextField* confirmation_ = nullptr;
  QAbstractButton* member_ = nullptr;
  QAbstractButton* admin_ = nullptr;
  QLabel* roleDescription_ = nullptr;
  QCheckBox* active_ = nullptr;
  CustomButton* cancelButton_ = nullptr;
  CustomButton* saveButton_ = nullptr;
  std::optional<TeamMember> saved_;
};

}  // namespace quellix::app
