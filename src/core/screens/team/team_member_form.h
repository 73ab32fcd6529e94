#pragma once

#include <optional>
#include <string>

#include "core/model/team_member.h"

namespace quellix {

class AppLocalizations;
class TeamMemberService;

// The rules of the add/edit member dialog. The team service hashes the PIN; the form never keeps
// it beyond the dialog.
class TeamMemberForm {
 public:
  struct Errors {
    std::optional<std::string> name;
    std::optional<std::string> pin;
    std::optional<std::string> confirmation;
    bool any() const { return name || pin || confirmation; }
  };

  TeamMemberForm(std::optional<TeamMember> existing, TeamMemberService& team, const AppLocalizations& l10n);

  bool isEditMode() const { return existing_.has_value(); }

  std::string name;
  std::string pin;
  std::string confirmation;
  TeamMemberRole role = TeamMemberRole::member;
  std::optional<std::string> avatarPath;
  bool active = true;
  bool saving = false;

  // An avatar selector's answer: none keeps the avatar, an empty text removes it.
  void chooseAvatar(const std::optional<std::string>& answer);
  Errors validate() const;

  // Validates, then adds or updates the member in `organizationId`. The saved member, or none with
  // `errors()` set. Store failures (and a missing organisation) throw for the dialog's toast.
  std::optional<TeamMember> save(const std::optional<std::string>& organizationId);
  const Errors& errors() const { return errors_; }

 private:
  std::optional<TeamMember> existing_;
  TeamMemberService& team_;
  const AppLocalizations& l10n_;
  Errors errors_;
};

}  // namespace quellix
