#pragma once

#include <QFrame>
#include <functional>
#include <memory>
#include <optional>

#include "app/shell/screen_context.h"
#include "core/model/team_member.h"
#include "core/screens/security/team_pin_form.h"

namespace quellix {
class TeamMemberService;
}

namespace quellix::app {

class CustomTextField;
class PinDialogErrorSlot;
class QuellDialogOverlay;

// A team member's PIN prompt, opened when the member's profile is picked. Closes with the member
// whose PIN was accepted (its last login recorded), or with nothing on Cancel.
class PinModalDialog : public QFrame {
  Q_OBJECT

 public:
  PinModalDialog(const ScreenContext& context, SwitcherProfile member, QWidget* parent = nullptr);

  void unlock();
  CustomTextField* pinField() const { return pin_; }
  PinDialogErrorSlot* errorSlot() const { return error_; }
  // The member accepted by the last unlock; the dialog has closed with it.
  const std::optional<TeamMember>& acceptedMember() const { return accepted_; }

 private:
  std::shared_ptr<TeamMemberService> team_;
  TeamPinForm form_;
  CustomTextField* pin_ = nullptr;
  PinDialogErrorSlot* error_ = nullptr;
  std::optional<TeamMember> accepted_;
};

// Opens the prompt over the window of `host`, not closed by a click outside; `done` hears the
// accepted member, or nothing when the user cancelled.
QuellDialogOverlay* showPinModal(QWidget* host, const ScreenContext& context, SwitcherProfile member,
                                 std::function<void(std::optional<TeamMember>)> done);

}  // namespace quellix::app
