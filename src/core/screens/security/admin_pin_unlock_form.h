#pragma once

#include <optional>
#include <string>

#include "core/identity/switcher_profile.h"

namespace quellix {

class AppLocalizations;
class SecurityController;

// The rules of the owner's unlock dialog for one given owner profile: the PIN is checked against
// that account and counted against it, without touching the lock state.
class AdminPinUnlockForm {
 public:
  AdminPinUnlockForm(SwitcherProfile profile, SecurityController& controller, const AppLocalizations& l10n)
      : profile_(std::move(profile)), controller_(controller), l10n_(l10n) {}
  ~AdminPinUnlockForm();
  AdminPinUnlockForm(const AdminPinUnlockForm&) = delete;
  AdminPinUnlockForm& operator=(const AdminPinUnlockForm&) = delete;

  // The most digits the field takes: the stored PIN length, 4 when none is stored.
  int maxDigits() const;
  // Six dots for a stored length of 6, else four.
  std::string hint() const;

  // The field's text as it is typed: once every digit is in, the check is prepared behind the
  // dialog, so that Unlock answers at once.
  void typed(const std::string& pin);
  // True when the PIN was right. The field keeps its text either way.
  bool submit(const std::string& pin);

  const SwitcherProfile& profile() const { return profile_; }
  const std::optional<std::string>& error() const { return error_; }

 private:
  SwitcherProfile profile_;
  SecurityController& controller_;
  const AppLocalizations& l10n_;
  std::optional<std::string> error_;
};

}  // namespace quellix
