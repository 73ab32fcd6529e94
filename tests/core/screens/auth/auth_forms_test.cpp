/*
 * Runs the sign-in, sign-up, confirmation and password forms without a network: the test plays
 * both the user and the backend. A form is filled in, submit either reports what is wrong or hands
 * out the request and turns busy, and finish takes the backend's result and turns it into a
 * message, a page to go to, or both. Failures arrive as exception pointers, with null for success.
 * The helpers at the top build the two kinds of failure that the forms tell apart.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "core/screens/auth/email_confirmation_model.h"
#include "core/screens/auth/forgot_password_form.h"
#include "core/screens/auth/sign_in_form.h"
#include "core/screens/auth/sign_up_form.h"
#include "core/screens/auth/update_password_form.h"
#include "core/backend/auth_error.h"
#include "core/l10n/app_localizations_delegate.h"

namespace quellix {
namespace {

// Built on the first call and kept until the program ends, so the reference stays valid for every
// form that is given it.
const AppLocalizations& english() {
  static const std::unique_ptr<AppLocalizations> l10n = lookupAppLocalizations("en");
  return *l10n;
}

// The service answered and said no. The forms show such a message to the user in its own words.
std::exception_ptr refusal(const std::string& message, const std::string& code = {}) {
  return std::make_exception_ptr(AuthError(message, BackendError::Kind::reply, 400, code));
}
// No answer came at all. This is a plain BackendError and not an AuthError, which is how a form
// can tell it from a refusal.
std::exception_ptr offline() {
  return std::make_exception_ptr(BackendError("Could not connect to server", BackendError::Service::auth,
                                              BackendError::Kind::network));
}

using Errors = AuthFieldErrors;
// Stands for "no error" as well as "no page to go to" in the tables below.
const std::optional<std::string> none;

TEST(SignInFormTest, ValidationTable) {
  struct Row {
    std::string email, password;
    Errors expected;
  };
  // The errors are listed as email, password, confirmation. The address "a@b" passes, so no dot is
  // asked for, and both fields are reported in one go rather than one after the other.
  const Row rows[] = {
      {"", "", {"Please enter your email", "Please enter your password", none}},
      {"  ", "x", {"Please enter a valid email", none, none}},  // blanks are not empty as typed
      {"owner.example.com", "x", {"Please enter a valid email", none, none}},
      {"  owner@example.com ", " ", {}},  // a blank password is a password
      {"a@b", "secret", {}},
  };
  for (const Row& row : rows) {
    SignInForm form(english(), std::nullopt);
    form.email = row.email;
    form.password = row.password;
    // This must come before the checks below: submit is what fills the errors and, when there are
    // none, turns the form busy.
    const bool sent = form.submit().has_value();
    EXPECT_EQ(form.errors(), row.expected) << "'" << row.email << "'";
    EXPECT_EQ(sent, row.expected.ok());
    EXPECT_EQ(form.busy(), row.expected.ok());
  }
}

TEST(SignInFormTest, SendsTrimmedEmailAndUntouchedPassword) {
  // The address comes in through the constructor, as one carried over from another page would, and
  // is trimmed like a typed one.
  SignInForm form(english(), std::string("  owner+shop@example.com\t"));
  form.password = " secret ";
  const auto request = form.submit();
  ASSERT_TRUE(request);
  EXPECT_EQ(request->email, "owner+shop@example.com");
  EXPECT_EQ(request->password, " secret ");
  EXPECT_FALSE(form.submit()) << "a second press while busy sends nothing";
}

TEST(SignInFormTest, Endings) {
  struct Row {
    const char* name;
    std::exception_ptr error;
    AuthOutcome expected;
  };
  // The plus has to be encoded, since a bare one in a query is commonly read as a space. The
  // address is the trimmed one.
  const AuthOutcome toConfirm{std::nullopt, "/confirm-email?email=owner%2Bshop%40example.com"};
  // An unconfirmed address is recognised by the message text, in either case and with blanks or
  // underscores; the code is left empty in these rows. It leads to the confirmation page with no
  // message. A refusal is shown word for word, while a lost connection gets "Login Failed: " in
  // front.
  const Row rows[] = {
      {"success", nullptr, {}},
      {"not confirmed", refusal("Email not confirmed"), toConfirm},
      {"not confirmed, other case", refusal("EMAIL NOT CONFIRMED yet"), toConfirm},
      {"not confirmed, code text", refusal("error: email_not_confirmed"), toConfirm},
      {"refused", refusal("Invalid login credentials"),
       {AuthToast{AuthToastKind::error, "Invalid login credentials"}, none}},
      {"markup stays text", refusal("<b>bad</b>"), {AuthToast{AuthToastKind::error, "<b>bad</b>"}, none}},
      {"offline", offline(), {AuthToast{AuthToastKind::error, "Login Failed: Could not connect to server"}, none}},
  };
  for (const Row& row : rows) {
    SignInForm form(english(), std::string(" owner+shop@example.com "));
    form.password = "secret1";
    ASSERT_TRUE(form.submit());
    EXPECT_EQ(form.finish(row.error), row.expected) << row.name;
    EXPECT_FALSE(form.busy()) << row.name;
  }
  // Browser sign-in has no submit before it, and here even a refusal gets the prefix that a
  // refused password goes without.
  SignInForm form(english(), std::nullopt);
  EXPECT_EQ(form.browserSignInFailed(refusal("Unsupported provider: provider is not enabled")).toast->text,
            "Login Failed: Unsupported provider: provider is not enabled");
}

TEST(SignUpFormTest, ValidationTable) {
  struct Row {
    std::string email, password, confirmation;
    Errors expected;
  };
  // An empty password is reported as missing, not as too short, and the confirmation is compared
  // even then, so one press can show both errors. The comparison respects case.
  const Row rows[] = {
      {"", "", "", {"Please enter your email", "Please enter your password", none}},
      {"nobody", "12345", "12345", {"Please enter a valid email", "Password must be at least 6 characters", none}},
      {"a@b", "123456", "123456", {}},
      {"a@b", "Secret", "secret", {none, none, "Passwords do not match"}},
      {"a@b", "", "x", {none, "Please enter your password", "Passwords do not match"}},
      // Six characters, twelve bytes: the length counts characters.
      {"a@b", "पासवर्ड", "पासवर्ड", {}},
  };
  for (const Row& row : rows) {
    SignUpForm form(english());
    form.email = row.email;
    form.password = row.password;
    form.confirmation = row.confirmation;
    EXPECT_EQ(form.submit().has_value(), row.expected.ok()) << row.password;
    EXPECT_EQ(form.errors(), row.expected) << row.password;
  }
}

TEST(SignUpFormTest, Endings) {
  struct Row {
    const char* name;
    std::exception_ptr error;
    bool session;
    AuthOutcome expected;
  };
  // Without an error the session flag decides: no session sends the user to the confirmation page,
  // while a session means that the account is usable at once and the form names no page.
  const Row rows[] = {
      {"needs confirmation", nullptr, false,
       {AuthToast{AuthToastKind::success, "Please check your email to confirm your account."},
        "/confirm-email?email=new%40example.com"}},
      {"usable at once", nullptr, true, {AuthToast{AuthToastKind::success, "Account created successfully!"}, none}},
      {"refused", refusal("User already registered"), false,
       {AuthToast{AuthToastKind::error, "User already registered"}, none}},
      {"offline", offline(), false, {AuthToast{AuthToastKind::error, "Sign Up Failed: Could not connect to server"}, none}},
  };
  for (const Row& row : rows) {
    SignUpForm form(english());
    form.email = " new@example.com ";
    form.password = form.confirmation = "secret1";
    ASSERT_TRUE(form.submit());
    EXPECT_EQ(form.finish(row.error, row.session), row.expected) << row.name;
    EXPECT_FALSE(form.busy());
  }
}

TEST(EmailConfirmationModelTest, AddressDecidesTextsTargetAndResend) {
  struct Row {
    std::optional<std::string> email;
    const char* target;
    bool canResend;
  };
  // A blank address is treated like none: no resend, and a sign-in link without a query. A real
  // one is trimmed and encoded.
  const Row rows[] = {
      {std::nullopt, "/sign-in", false},
      {std::string("   "), "/sign-in", false},
      {std::string(" a+b@example.com "), "/sign-in?email=a%2Bb%40example.com", true},
  };
  for (const Row& row : rows) {
    EmailConfirmationModel model(row.email);
    EXPECT_EQ(model.signInTarget(), row.target);
    EXPECT_EQ(model.canResend(), row.canResend);
    // The text speaks of a sent mail exactly when there is an address to name.
    EXPECT_EQ(model.instruction().find("we sent to") != std::string::npos, row.canResend);
  }
  EXPECT_EQ(EmailConfirmationModel(std::nullopt).startResend()->text,
            "We need your email address to resend the confirmation link.");
}

TEST(EmailConfirmationModelTest, ResendEndings) {
  EmailConfirmationModel model(std::string("a@b"));
  // An empty result means that the resend has begun; a message would mean that it could not. Until
  // finishResend is called, canResend stays false, which blocks a second request.
  EXPECT_FALSE(model.startResend());
  EXPECT_FALSE(model.canResend());
  EXPECT_EQ(model.finishResend(nullptr), (AuthToast{AuthToastKind::success, "A new confirmation email has been sent."}));
  EXPECT_TRUE(model.canResend());
  model.startResend();
  EXPECT_EQ(model.finishResend(refusal("For security purposes, wait")).text, "For security purposes, wait");
  model.startResend();
  // Unlike on the sign-in form, the connection error is shown here without a prefix.
  EXPECT_EQ(model.finishResend(offline()).text, "Could not connect to server");
}

TEST(ForgotPasswordFormTest, SubmitAndEndings) {
  for (const char* bad : {"", "   ", "owner"}) {
    ForgotPasswordForm form;
    form.email = bad;
    const auto start = form.submit();
    // The result carries either an address to send to or a message, and a refused address leaves
    // the form free for another try.
    EXPECT_FALSE(start.email);
    EXPECT_EQ(start.toast->text, "Please enter a valid email address");
    EXPECT_FALSE(form.busy());
  }
  ForgotPasswordForm form;
  form.email = "  owner@example.com ";
  EXPECT_EQ(*form.submit().email, "owner@example.com");
  EXPECT_EQ(form.finish(refusal("Rate limit")).text, "Rate limit");
  EXPECT_FALSE(form.sent());
  // Each finish answers one submit, so the form is sent again before the next ending is tried. The
  // typed address is still there after a failure.
  form.submit();
  EXPECT_EQ(form.finish(offline()).text, "An unexpected error occurred.");
  form.submit();
  EXPECT_EQ(form.finish(nullptr).text, "Password reset link sent to your email.");
  EXPECT_TRUE(form.sent());
  // The message repeats the field as typed, blanks included, while the request above carried the
  // trimmed address.
  EXPECT_EQ(form.sentMessage(), "We have sent a password reset link to   owner@example.com .");
}

TEST(UpdatePasswordFormTest, SubmitAndEndings) {
  struct Row {
    std::string password, confirmation;
    const char* toast;  // null: sent as typed
  };
  // The length is checked before the match, so the first row reports one fault although it has
  // two. Blanks count as characters: " 1234 " is six long and is sent untrimmed.
  const Row rows[] = {
      {"12345", "other", "Password must be at least 6 characters"},  // length first
      {"123456", "123457", "Passwords do not match"},
      {" 1234 ", " 1234 ", nullptr},
  };
  for (const Row& row : rows) {
    UpdatePasswordForm form;
    form.password = row.password;
    form.confirmation = row.confirmation;
    const auto start = form.submit();
    if (row.toast) {
      EXPECT_EQ(start.toast->text, row.toast);
      EXPECT_FALSE(form.busy());
    } else {
      EXPECT_EQ(*start.password, row.password);
      EXPECT_TRUE(form.busy());
    }
  }
  UpdatePasswordForm form;
  form.password = form.confirmation = "secret1";
  form.submit();
  // Only success leads on to another page here; for the failures below just the message is
  // checked.
  EXPECT_EQ(form.finish(nullptr), (AuthOutcome{AuthToast{AuthToastKind::success, "Password updated successfully"},
                                               "/dashboard"}));
  form.submit();
  // A lost connection gets a general text, while a refusal is shown in the service's own words,
  // since it tells the user what to change.
  EXPECT_EQ(form.finish(offline()).toast->text, "An unexpected error occurred.");
  form.submit();
  EXPECT_EQ(form.finish(refusal("New password should be different")).toast->text, "New password should be different");
}

}  // namespace
}  // namespace quellix
