/*
 * Holds the fields of the member dialog, checks them and writes them through the team service. An
 * existing member fills the fields at construction, except the PIN, which starts empty; the dialog
 * then changes them in place. Saving validates first, keeps the result for errors() and calls the
 * service only when no error was found. The service and the catalogue are held by reference and
 * must outlive the form.
 */
#include "core/screens/team/team_member_form.h"

#include "core/identity/new_team_member.h"
#include "core/identity/team_member_service.h"
#include "core/l10n/app_localizations.h"
#include "core/util/error.h"

namespace quellix {

namespace {

std::string trimmedMemberName(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  const auto last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

// Characters, not bytes: a two-letter Devanagari name is long enough.
size_t memberNameLength(const std::string& text) {
  size_t count = 0;
  // UTF-8 continuation bytes look like 10xxxxxx and are skipped, so each code point counts once:
  // "é", the bytes C3 A9, counts 1.
  for (unsigned char c : text) count += (c & 0xC0) != 0x80 ? 1 : 0;
  return count;
}

}  // namespace

TeamMemberForm::TeamMemberForm(std::optional<TeamMember> existing, TeamMemberService& team,
                               const AppLocalizations& l10n)
    : existing_(std::move(existing)), team_(team), l10n_(l10n) {
  if (existing_) {
    name = existing_->name;
    role = existing_->role;
    avatarPath = existing_->avatarPath;
    active = existing_->isActive;
  }
}

void TeamMemberForm::chooseAvatar(const std::optional<std::string>& answer) {
  if (!answer) return;
  avatarPath = answer->empty() ? std::nullopt : answer;
}

TeamMemberForm::Errors TeamMemberForm::validate() const {
  Errors errors;
  const std::string trimmed = trimmedMemberName(name);
  if (trimmed.empty()) {
    errors.name = std::string(l10n_.nameRequired());
  } else if (memberNameLength(trimmed) < 2) {
    errors.name = std::string(l10n_.nameMinLength());
  }
  // When editing, an empty PIN means the present one stays, so neither it nor the confirmation is
  // checked.
  const bool pinApplies = !isEditMode() || !pin.empty();
  if (pinApplies) {
    if (pin.empty()) {
      errors.pin = std::string(l10n_.pinRequired());
    } else if (pin.size() < 4) {
      errors.pin = std::string(l10n_.pinMinLength());
    }
    // Tested apart from the length, so "12" confirmed as "13" reports both errors.
    if (confirmation != pin) errors.confirmation = std::string(l10n_.pinsDoNotMatch());
  }
  return errors;
}

std::optional<TeamMember> TeamMemberForm::save(const std::optional<std::string>& organizationId) {
  errors_ = validate();
  if (errors_.any()) return std::nullopt;
  if (!organizationId || organizationId->empty()) throw Error("No organization selected");
  if (!existing_) {
    NewTeamMember fields;
    fields.avatarPath = avatarPath;
    fields.name = trimmedMemberName(name);
    fields.organizationId = *organizationId;
    fields.pin = pin;
    fields.role = role;
    return team_.createTeamMember(fields);
  }
  // Starting from a copy keeps the values of fields the form does not edit.
  TeamMember member = *existing_;
  member.name = trimmedMemberName(name);
  member.role = role;
  member.avatarPath = avatarPath;
  member.isActive = active;
  team_.updateTeamMember(member);
  if (!pin.empty()) team_.updateTeamMemberPin(member.id, pin);
  // Reads the member back to return what is stored, or the edited copy if the lookup finds none.
  return team_.getTeamMemberById(member.id).value_or(member);
}

}  // namespace quellix
