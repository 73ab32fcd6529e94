#include "core/screens/auth/auth_form_rules.h"

#include <algorithm>
#include <cctype>

#include "core/backend/auth_error.h"
#include "core/backend/url_text.h"
#include "core/l10n/app_localizations.h"

namespace quellix {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

}  // namespace

size_t passwordLength(std::string_view password) {
  return static_cast<size_t>(std::count_if(password.begin(), password.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

std::string trimmedText(std::string_view text) {
  size_t begin = 0, end = text.size();
  while (begin < end && isBlank(text[begin])) ++begin;
  while (end > begin && isBlank(text[end - 1])) --end;
  return std::string(text.substr(begin, end - begin));
}

AuthFieldErrors validateSignIn(const AppLocalizations& l10n, const std::string& email, const std::string& password) {
  AuthFieldErrors errors;
  if (email.empty()) errors.email = std::string(l10n.pleaseEnterEmail());
  else if (email.find('@') == std::string::npos) errors.email = std::string(l10n.pleaseEnterValidEmail());
  if (password.empty()) errors.password = std::string(l10n.pleaseEnterPassword());
  return errors;
}

AuthFieldErrors validateSignUp(const AppLocalizations& l10n, const std::string& email, const std::string& password,
                               const std::string& confirmation) {
  AuthFieldErrors errors;
  if (email.empty()) errors.email = "Please enter your email";
  else if (email.find('@') == std::string::npos) errors.email = "Please enter a valid email";
  if (password.empty()) errors.password = std::string(l10n.pleaseEnterPassword());
  else if (passwordLength(password) < 6) errors.password = std::string(l10n.passwordTooShort());
  if (confirmation != password) errors.confirmation = std::string(l10n.passwordsDoNotMatch());
  return errors;
}

std::string confirmEmailLocation(const std::string& trimmedEmail) {
  return "/confirm-email?email=" + url::encodeComponent(trimmedEmail);
}

std::string signInLocation(const std::string& trimmedEmail) {
  if (trimmedEmail.empty()) return "/sign-in";
  return "/sign-in?email=" + url::encodeComponent(trimmedEmail);
}

AuthFailure describeAuthFailure(std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const AuthError& refusal) {
    return {true, refusal.what()};
  } catch (const std::exception& other) {
    return {false, other.what()};
  } catch (...) {
    return {false, "Unknown error"};
  }
}

bool isEmailNotConfirmed(std::string_view message) {
  std::string lower(message);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lower.find("email not confirmed") != std::string::npos ||
         lower.find("email_not_confirmed") != std::string::npos;
}

}  // namespace quellix
