#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/model/team_member.h"

namespace quellix {

class AppLocalizations;
class TeamMemberService;

// A team member signing in on the owner's machine: choose a name, type the personal PIN.
// Wrong PINs count towards the member's lock-out; a right one makes the member the active profile.
class TeamLoginForm {
 public:
  static constexpr size_t kMaxPinDigits = 6;

  // What the member's sign-in needs of the program besides the team service.
  struct Effects {
    std::function<void(const TeamMember&)> makeActive;
    std::function<void()> unlock;
  };
  // What the screen shows once a sign-in ended: an error toast, or the way to the dashboard.
  struct Outcome {
    std::optional<std::string> errorToast;
    std::optional<std::string> go;

    bool operator==(const Outcome&) const = default;
  };

  std::optional<TeamMember> chosen;
  std::string pin;
  bool pinHidden = true;

  bool loading() const { return loading_; }

  // The members offered: the active ones, in the order given.
  static std::vector<TeamMember> choices(std::vector<TeamMember> members);
  // Digits only, at most six; anything else is refused as it is typed.
  static bool acceptsPinInput(const std::string& text);
  static std::optional<std::string> memberError(const std::optional<TeamMember>& member);
  static std::optional<std::string> pinError(const std::string& pin);

  // Runs after the field checks passed: checks the PIN under the member's guard (a refusal is
  // worded as the owner's PIN dialogs word it), notes the login, makes the member active,
  // unlocks and leads to the dashboard.
  Outcome signIn(TeamMemberService& team, const AppLocalizations& l10n, const Effects& effects);

 private:
  bool loading_ = false;
};

}  // namespace quellix
