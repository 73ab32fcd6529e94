/*
 * Follows the form for a forgotten PIN from opening to the new PIN. A model starts out verifying,
 * and open decides between the form and a failure text. From the form, setNewPin checks the typed
 * digits, then proves the right to reset either by the recovery code or by a verified email link
 * with a session. Success sets the PIN, unlocks and replaces the recovery code; a refusal leaves
 * the old PIN working.
 */
#include "core/screens/lock/reset_pin_model.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "lock_screen_test_support.h"

namespace quellix {
namespace {

using testing::LockedOwner;
using View = ResetPinModel::View;

TEST(ResetPinOpening, TheFormOpensOnACodeOrOnALinkVerifiedInThisRunOnly) {
  const AuthUser owner = LockedOwner::ownerAccount();
  // Each row gives the token, the link check's answer and the session, then the expected view,
  // failure text and whether the link check is consulted. Only "magiclink" leads to that check,
  // and it needs a session as well. Another token is refused with one text when well formed and
  // with a different one when it is empty, too long or holds a space.
  const struct {
    const char* what;
    std::optional<std::string> token;
    bool linkVerified;
    std::optional<AuthUser> signedIn;
    View view;
    std::optional<std::string> failure;
    bool asksForTheLink;
  } cases[] = {
      {"no token: the recovery-code road", std::nullopt, false, owner, View::form, std::nullopt, false},
      {"verified link and a session", "magiclink", true, owner, View::form, std::nullopt, true},
      {"the link's text alone", "magiclink", false, owner, View::failure, "Session not verified. Please try again.", true},
      {"verified link, no session", "magiclink", true, std::nullopt, View::failure,
       "Session not verified. Please try again.", true},
      {"well-formed other token", "abc.DEF_12-3", true, owner, View::failure, "Session not verified. Please try again.",
       false},
      {"a token with a space", "abc def", true, owner, View::failure, "Invalid recovery link.", false},
      {"a token of 513 symbols", std::string(513, 'a'), true, owner, View::failure, "Invalid recovery link.", false},
      {"an empty token", "", true, owner, View::failure, "Invalid recovery link.", false},
  };
  for (const auto& c : cases) {
    ResetPinModel model({c.token, std::nullopt, std::nullopt});
    EXPECT_EQ(model.view(), View::verifying);
    int asked = 0;
    // Counting the calls shows that the check runs once for a link and not at all for other
    // tokens, even when it would say yes.
    model.open({[&] {
                  ++asked;
                  return c.linkVerified;
                },
                c.signedIn});
    EXPECT_EQ(model.view(), c.view) << c.what;
    EXPECT_EQ(model.failureText(), c.failure) << c.what;
    EXPECT_EQ(asked, c.asksForTheLink ? 1 : 0) << c.what;
    // On the link road the address comes from the signed-in account; the road without a token is
    // left out of this check.
    if (c.view == View::form && c.token) {
      EXPECT_EQ(model.email(), std::optional<std::string>("owner@example.com"));
    }
  }
}

class ResetPinModelTest : public ::testing::Test {
 protected:
  ResetPinModel::Services services() {
    // The services are references into the fixture, and the account is asked for when the PIN is
    // set, not when the form is opened. A session that ends in between is therefore noticed.
    return {*owner_.security, *owner_.codes, [this] { return owner_.auth->currentUser(); }};
  }
  static ResetPinModel opened(ResetPinModel::Request request, bool linkVerified, std::optional<AuthUser> user) {
    ResetPinModel model(std::move(request));
    model.open({[linkVerified] { return linkVerified; }, std::move(user)});
    return model;
  }
  LockedOwner owner_;
};

TEST_F(ResetPinModelTest, ARecoveryCodeSetsTheNewPinUnlocksAndReplacesTheCode) {
  // The code is in lower case and nobody is signed in: on this road the code alone is the proof.
  ResetPinModel model = opened({std::nullopt, "abcd-efgh-jk23", std::nullopt}, false, std::nullopt);
  // Length is checked before the two entries are compared, so "123" twice is refused for its
  // length. The last row has a valid length and differs only in the order of its digits.
  const struct {
    const char* pin;
    const char* confirmation;
    const char* toast;
  } refusals[] = {{"", "", "PIN must be 4-6 digits"},
                  {"123", "123", "PIN must be 4-6 digits"},
                  {"1234567", "1234567", "PIN must be 4-6 digits"},
                  {"12345", "12354", "PINs do not match"}};
  for (const auto& c : refusals) {
    model.newPin = c.pin;
    model.confirmation = c.confirmation;
    const ResetPinModel::Outcome outcome = model.setNewPin(services());
    ASSERT_TRUE(outcome.toast) << c.pin;
    EXPECT_EQ(outcome.toast->text, c.toast);
    EXPECT_FALSE(outcome.newRecoveryCode);
  }
  // Validating a PIN this way does not open the lock, so it can be used as a probe between the
  // steps.
  EXPECT_TRUE(owner_.security->validatePin("2580", std::string("owner-1"))) << "nothing changed";

  model.newPin = model.confirmation = "13579";  // five digits pass here
  const ResetPinModel::Outcome done = model.setNewPin(services());
  // The outcome carries the new code in plain form, which has to be shown to the user now, since
  // the profile keeps only its hash.
  ASSERT_TRUE(done.newRecoveryCode);
  EXPECT_EQ(done.toast, (AuthToast{AuthToastKind::success, "PIN reset successfully"}));
  EXPECT_EQ(done.go, std::optional<std::string>("/dashboard"));
  EXPECT_FALSE(owner_.security->isLocked());
  // The length is saved along with the new PIN, five digits here instead of the four before.
  EXPECT_EQ(owner_.profile().pinLength, 5);
  EXPECT_TRUE(owner_.security->validatePin("13579", std::string("owner-1")));
  EXPECT_FALSE(owner_.security->verifyRecoveryCode("ABCD-EFGH-JK23")) << "the old code is gone";
  EXPECT_TRUE(owner_.security->verifyRecoveryCode(*done.newRecoveryCode));
  EXPECT_FALSE(model.busy());
}

TEST_F(ResetPinModelTest, AReplacedCodeIsRefusedOnTheFormAndCountsAsAWrongCode) {
  ResetPinModel model = opened({std::nullopt, "ABCD-EFGH-JK23", std::string("owner-1")}, false, std::nullopt);
  // The code is replaced after the form was opened with the old one. Opening does not vouch for
  // the code; it is checked against the current hash when the PIN is set.
  owner_.security->updateRecoveryCodeHash(owner_.codes->hashRecoveryCode("ZZZZ-ZZZZ-ZZZZ"));
  model.newPin = model.confirmation = "1234";
  const ResetPinModel::Outcome outcome = model.setNewPin(services());
  EXPECT_EQ(outcome.formError, std::optional<std::string>("Failed to reset PIN. Code might be invalid or expired."));
  EXPECT_FALSE(outcome.newRecoveryCode);
  // A refused code is counted in the profile, unlike the refusals for length or mismatch, which
  // stop before the code is looked at.
  EXPECT_EQ(owner_.profile().recoveryAttempts, 1);
  EXPECT_TRUE(owner_.security->isLocked());
  EXPECT_EQ(model.view(), View::form) << "the form stays for another try";
}

TEST_F(ResetPinModelTest, TheEmailLinkRoadResetsTheSignedInAccountsPin) {
  ResetPinModel model = opened({"magiclink", std::nullopt, std::nullopt}, true, owner_.auth->currentUser());
  // Six digits, the longest PIN that is accepted. No code is given, so the verified link and the
  // session have to carry the reset.
  model.newPin = model.confirmation = "975310";
  const ResetPinModel::Outcome done = model.setNewPin(services());
  ASSERT_TRUE(done.newRecoveryCode);
  EXPECT_FALSE(owner_.security->isLocked());
  EXPECT_TRUE(owner_.security->validatePin("975310", std::string("owner-1")));
  EXPECT_TRUE(owner_.security->verifyRecoveryCode(*done.newRecoveryCode));

  // The session ended before the PIN was set.
  ResetPinModel late = opened({"magiclink", std::nullopt, std::nullopt}, true, owner_.auth->currentUser());
  // The form was opened with a valid session, and only then is the account removed. The reset must
  // fail on the account as it is now, with a toast instead of a form error.
  owner_.auth->setUser(std::nullopt);
  late.newPin = late.confirmation = "1111";
  EXPECT_EQ(late.setNewPin(services()).toast,
            (AuthToast{AuthToastKind::error, "Error: Not authenticated. Please try the recovery link again."}));
}

TEST_F(ResetPinModelTest, WithoutACodeOrAVerifiedLinkTheResetIsRefused) {
  // An empty request has no token, so the form opens as it does for a code, but there is no code
  // to prove anything. The signed-in account does not make up for it.
  ResetPinModel model = opened({}, false, owner_.auth->currentUser());
  ASSERT_EQ(model.view(), View::form);
  model.newPin = model.confirmation = "4444";
  EXPECT_TRUE(model.setNewPin(services()).formError);
  // The old PIN still validates and the lock is still closed, so the refusal came before anything
  // was written.
  EXPECT_TRUE(owner_.security->validatePin("2580", std::string("owner-1")));
  EXPECT_TRUE(owner_.security->isLocked());
}

}  // namespace
}  // namespace quellix
