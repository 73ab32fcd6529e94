#pragma once

#include <optional>
#include <string>

namespace quellix {

class AppLocalizations;
class SecurityController;

// The rules of the identity check before a protected action: the owner's PIN, whoever's
// profile is shown, under the controller's attempt guard.
class VerifyPinForm {
 public:
  VerifyPinForm(SecurityController& controller, const AppLocalizations& l10n) : controller_(controller), l10n_(l10n) {}

  // True when the PIN was right (the dialog closes with true). A wrong PIN asks the dialog to
  // empty its field (`clearsField`).
  bool submit(const std::string& pin);

  const std::optional<std::string>& error() const { return error_; }
  bool clearsField() const { return clearsField_; }

 private:
  SecurityController& controller_;
  const AppLocalizations& l10n_;
  std::optional<std::string> error_;
  bool clearsField_ = false;
};

}  // namespace quellix
