#pragma once

#include <cstddef>
#include <exception>
#include <optional>
#include <string>
#include <string_view>

namespace quellix {

class AppLocalizations;

// The message under each field of a sign-in or sign-up form; none where the field is fine.
struct AuthFieldErrors {
  std::optional<std::string> email;
  std::optional<std::string> password;
  std::optional<std::string> confirmation;

  bool ok() const { return !email && !password && !confirmation; }
  bool operator==(const AuthFieldErrors&) const = default;
};

// Blanks (spaces, tabs, line breaks) removed from both ends.
std::string trimmedText(std::string_view text);
// A password's length in characters (UTF-8 continuation bytes are not counted).
size_t passwordLength(std::string_view password);

AuthFieldErrors validateSignIn(const AppLocalizations& l10n, const std::string& email, const std::string& password);
AuthFieldErrors validateSignUp(const AppLocalizations& l10n, const std::string& email, const std::string& password,
                               const std::string& confirmation);

// "/confirm-email?email=<address as a query component>".
std::string confirmEmailLocation(const std::string& trimmedEmail);
// "/sign-in?email=<encoded>" for a known address, else "/sign-in".
std::string signInLocation(const std::string& trimmedEmail);

// A failed account call: the backend's refusal keeps its own sentence, anything else is "other".
struct AuthFailure {
  bool refused = false;  // the authentication service refused the request
  std::string message;   // the refusal's sentence, or the error's text
};
AuthFailure describeAuthFailure(std::exception_ptr error);

// The refusal that means the account exists but its address was never confirmed.
bool isEmailNotConfirmed(std::string_view message);

}  // namespace quellix
