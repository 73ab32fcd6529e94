#pragma once

#include <optional>
#include <string>

namespace quellix {

class SecurityController;

// The rules of the recovery-code prompt: the code is checked by the lock controller, whose guard
// counts wrong codes and locks recovery; the form only words what it is told.
class RecoveryCodeInputForm {
 public:
  RecoveryCodeInputForm(SecurityController& controller, std::optional<std::string> userId)
      : controller_(controller), userId_(std::move(userId)) {}

  // What the prompt says before anything is typed: a missing account, a running lock-out.
  void open();
  // The accepted code as typed, or none (an empty field does nothing; otherwise the error is set).
  std::optional<std::string> verify(const std::string& code);
  void clearError() { error_.reset(); }

  const std::optional<std::string>& error() const { return error_; }

 private:
  static std::string lockoutText(int64_t minutes);

  SecurityController& controller_;
  std::optional<std::string> userId_;
  std::optional<std::string> error_;
};

}  // namespace quellix
