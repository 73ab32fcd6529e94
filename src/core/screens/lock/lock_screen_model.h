#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace quellix {

class AppLocalizations;
class SecurityController;

// The owner unlocking the application with the PIN. The lock controller checks, counts and
// locks out; this words its answers: the error under the field and the hint above it.
class LockScreenModel {
 public:
  // The controller is asked for anew at every step: the program builds a new one after each
  // database open and each change of the signed-in account.
  using SecurityAccess = std::function<std::shared_ptr<SecurityController>()>;

  LockScreenModel(SecurityAccess security, const AppLocalizations& l10n);

  std::string pin;

  bool loading() const { return loading_; }
  const std::optional<std::string>& error() const { return error_; }
  const std::optional<std::string>& attemptsHint() const { return attemptsHint_; }

  // The hint shows only after a wrong PIN and never during a lock-out.
  void loadAttemptsHint();
  // The field's text as it is typed: once it could be the whole PIN, the check is prepared
  // behind the screen, so that Unlock answers at once.
  void typed(const std::string& text);
  // Checks the PIN unless the field is empty or a lock-out runs. A right PIN unlocks the
  // application and leaves the screen as it is (the router moves on); a failure of the
  // controller is shown as an error instead of leaving the user without an answer.
  void unlock();

 private:
  std::string failureText(const std::exception& error) const;

  SecurityAccess security_;
  const AppLocalizations& l10n_;
  bool loading_ = false;
  std::optional<std::string> error_;
  std::optional<std::string> attemptsHint_;
};

}  // namespace quellix
