/*
 * Walks the PIN dialog through its three modes: set-up goes from new PIN to confirmation, change
 * asks for the current PIN first, and disable asks for nothing else. A test writes into the field
 * of the present step, calls submit and reads the outcome, step and error. After a save the form
 * stays busy until finish is called, because the new recovery code has to be shown in between.
 * Wrong current PINs count against the controller's allowance of ten, just as in the PIN checking
 * forms.
 */
#include "core/screens/security/pin_setup_form.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "security_dialogs_test_support.h"

namespace quellix {
namespace {

using Step = PinSetupForm::Step;
using Outcome = PinSetupForm::Outcome;

// One row of the step machine: in a mode at a step, with what the fields hold, a submit leads to
// an outcome, a step and an error.
struct PinSetupRow {
  // Printed with a failed check, as the loop would otherwise not tell which row broke.
  const char* what;
  PinDialogMode mode;
  int backs;  // back arrows pressed after the first submits
  std::vector<std::string> typed;  // what each submit finds in the field of its step
  Outcome outcome;                 // of the last submit
  Step step;
  // Compared after the back arrows, so it is what the dialog finally shows; nullopt demands that
  // no error is left.
  std::optional<std::string> error;
};

// Replaces the text of the field that the next submit will read. Disable mode is tested by mode as
// well as by step, because the current PIN is the one field it has. The fields are returned by
// reference, so assigning to them is how typing is imitated.
void typeIntoStep(PinSetupForm& form, const std::string& text) {
  if (form.mode() == PinDialogMode::disable || form.step() == Step::current) form.currentPin() = text;
  else if (form.step() == Step::newPin) form.newPin() = text;
  else form.confirmation() = text;
}

TEST(PinSetupFormTest, StepMachine) {
  // Each row lists one text per submit: "change: saved" needs three, for the current PIN, the new
  // one and its repetition. The set-up rows start at the new PIN although the owner of the test
  // world already has one.
  const PinSetupRow rows[] = {
      {"set-up: empty new PIN", PinDialogMode::setup, 0, {""}, Outcome::stay, Step::newPin, "PIN is required"},
      {"set-up: five digits", PinDialogMode::setup, 0, {"12345"}, Outcome::stay, Step::newPin,
       "PIN must be 4 or 6 digits"},
      {"set-up: four digits", PinDialogMode::setup, 0, {"1234"}, Outcome::advanced, Step::confirm, std::nullopt},
      {"set-up: six digits", PinDialogMode::setup, 0, {"123456"}, Outcome::advanced, Step::confirm, std::nullopt},
      {"set-up: empty confirmation", PinDialogMode::setup, 0, {"1234", ""}, Outcome::stay, Step::confirm,
       "Re-enter PIN"},
      {"set-up: different confirmation", PinDialogMode::setup, 0, {"1234", "1243"}, Outcome::stay, Step::confirm,
       "PINs do not match"},
      {"set-up: saved", PinDialogMode::setup, 0, {"1234", "1234"}, Outcome::saved, Step::confirm, std::nullopt},
      {"change: empty current", PinDialogMode::change, 0, {""}, Outcome::stay, Step::current,
       "Please enter your current PIN"},
      {"change: wrong current", PinDialogMode::change, 0, {"1111"}, Outcome::stay, Step::current,
       "Invalid PIN\n9 attempts remaining before lockout"},
      {"change: right current", PinDialogMode::change, 0, {"2580"}, Outcome::advanced, Step::newPin, std::nullopt},
      {"change: saved", PinDialogMode::change, 0, {"2580", "654321", "654321"}, Outcome::saved, Step::confirm,
       std::nullopt},
      {"change: back from new PIN", PinDialogMode::change, 1, {"2580"}, Outcome::advanced, Step::current,
       std::nullopt},
      {"disable: wrong PIN", PinDialogMode::disable, 0, {"1111"}, Outcome::stay, Step::current,
       "Invalid PIN\n9 attempts remaining before lockout"},
      {"disable: right PIN", PinDialogMode::disable, 0, {"2580"}, Outcome::disabled, Step::current, std::nullopt},
  };
  for (const PinSetupRow& row : rows) {
    // A new world for each row keeps the counts apart: the rows that expect 9 attempts remaining
    // would fail if an earlier row's wrong PIN still counted.
    testing::OwnerPinWorld world;
    PinSetupForm form(row.mode, *world.controller, *world.recoveryCodes, *world.l10n);
    Outcome outcome = Outcome::stay;
    for (const std::string& text : row.typed) {
      // The text must be placed before the submit, since a successful submit moves on to the next
      // step and its field.
      typeIntoStep(form, text);
      outcome = form.submit();
    }
    // Going back happens after the last outcome was taken, so the row for it expects "advanced"
    // together with the step it returned to.
    for (int i = 0; i < row.backs; ++i) form.back();
    EXPECT_EQ(outcome, row.outcome) << row.what;
    EXPECT_EQ(form.step(), row.step) << row.what;
    EXPECT_EQ(form.error(), row.error) << row.what;
  }
}

TEST(PinSetupFormTest, WhatEachModeShows) {
  testing::OwnerPinWorld world;
  PinSetupForm setup(PinDialogMode::setup, *world.controller, *world.recoveryCodes, *world.l10n);
  EXPECT_EQ(setup.badgeText(), "Set Up PIN");
  EXPECT_EQ(setup.stepTitle(), "Enter New PIN");
  EXPECT_FALSE(setup.showsBackArrow());
  EXPECT_EQ(setup.primaryLabel(), "Next");
  setup.newPin() = "1234";
  setup.submit();
  EXPECT_EQ(setup.stepTitle(), "Confirm New PIN");
  EXPECT_TRUE(setup.showsBackArrow());
  EXPECT_TRUE(setup.primaryIsSave());
  EXPECT_EQ(setup.primaryLabel(), "Save");
  // Half a confirmation is typed and then left, to show that going back drops it while the new PIN
  // itself survives.
  setup.confirmation() = "12";
  setup.back();
  EXPECT_EQ(setup.step(), Step::newPin);
  EXPECT_EQ(setup.confirmation(), "") << "leaving the confirmation empties it";
  EXPECT_EQ(setup.newPin(), "1234");
  // On the first step of set-up a back press is ignored.
  setup.back();
  EXPECT_EQ(setup.step(), Step::newPin) << "set-up has no step before the new PIN";

  PinSetupForm off(PinDialogMode::disable, *world.controller, *world.recoveryCodes, *world.l10n);
  EXPECT_EQ(off.badgeText(), "Disable PIN");
  EXPECT_EQ(off.stepTitle(), "Enter Current PIN");
  EXPECT_EQ(off.primaryLabel(), "Disable");
  EXPECT_FALSE(off.showsBackArrow());
  EXPECT_FALSE(off.showsDigitsNote());
}

TEST(PinSetupFormTest, EveryChangeReplacesTheRecoveryCodeAndStoresTheNewPin) {
  testing::OwnerPinWorld world;
  PinSetupForm form(PinDialogMode::change, *world.controller, *world.recoveryCodes, *world.l10n);
  form.currentPin() = "2580";
  form.submit();
  form.newPin() = "135790";
  form.submit();
  form.confirmation() = "135790";
  // An assertion that stops the test, as without a save there is no code for the checks below.
  ASSERT_EQ(form.submit(), Outcome::saved);
  EXPECT_TRUE(form.busy()) << "busy until the code was shown";
  EXPECT_EQ(form.submit(), Outcome::stay) << "a second press while saving draws no second code";
  // Copied while the form is still busy, so the later check does not depend on whether finish
  // keeps the code.
  const std::string code = form.recoveryCode();
  // Twelve characters and two dashes, the same shape as ABCD-EFGH-JK23.
  EXPECT_EQ(code.size(), 14u);
  form.finish();
  EXPECT_FALSE(form.busy());
  // Both secrets are checked through the controller and not the form, which proves that they were
  // stored. The PIN also changed its length here, from four digits to six.
  EXPECT_TRUE(world.controller->verifyCurrentPin("135790"));
  EXPECT_TRUE(world.controller->verifyRecoveryCode(code));
  EXPECT_FALSE(world.controller->verifyRecoveryCode("ABCD-EFGH-JK23")) << "the old code stops working";
}

TEST(PinSetupFormTest, ARefusedSaveKeepsTheDialogAndTheOldPin) {
  testing::OwnerPinWorld world;
  // The controller only takes 4 or 6 digits, which the form already ensures, so the failure is
  // a profile store that cannot write.
  class FailingProfileStore final : public UserProfileStore {
   public:
    // Shares ownership of the wrapped store, so that reads go on seeing the owner who was saved
    // there.
    explicit FailingProfileStore(std::shared_ptr<UserProfileStore> inner) : inner_(std::move(inner)) {}
    std::optional<UserProfile> getUserProfile(const std::string& userId) const override {
      return inner_->getUserProfile(userId);
    }
    std::optional<UserProfile> getFirstUserProfile() const override { return inner_->getFirstUserProfile(); }
    // Fails before anything reaches the wrapped store, which therefore keeps the old PIN hash.
    void saveUserProfile(UserProfile&) override { throw Error("disk full"); }
    bool isSetupComplete() const override { return true; }

   private:
    std::shared_ptr<UserProfileStore> inner_;
  };
  // The world's own controller writes to the plain memory store, so a second one is needed to go
  // through the failing wrapper. It shares the remaining services and the clock, and is given no
  // scheduler.
  SecurityController controller(std::make_shared<FailingProfileStore>(world.profiles), world.auth,
                                world.recoveryCodes, world.secrets, world.clock, nullptr);
  PinSetupForm form(PinDialogMode::setup, controller, *world.recoveryCodes, *world.l10n);
  form.newPin() = "1234";
  form.submit();
  form.confirmation() = "1234";
  // The exception must not leave submit. It is turned into an outcome and a message.
  EXPECT_EQ(form.submit(), Outcome::stay);
  EXPECT_EQ(form.error(), std::optional<std::string>("Failed to save PIN"));
  // Busy has to be released after a failure too; otherwise the form would go on refusing submits,
  // as it does while a save is under way.
  EXPECT_FALSE(form.busy());
  EXPECT_EQ(form.step(), Step::confirm);
  EXPECT_TRUE(controller.verifyCurrentPin("2580"));
}

TEST(PinSetupFormTest, TenthWrongCurrentPinLocksAndFurtherTriesAreNotChecked) {
  testing::OwnerPinWorld world;
  PinSetupForm form(PinDialogMode::change, *world.controller, *world.recoveryCodes, *world.l10n);
  // Filled once for ten submits: the form leaves the text standing after a wrong PIN, or the later
  // submits would find an empty field and not be counted.
  form.currentPin() = "0000";
  for (int i = 0; i < 9; ++i) form.submit();
  EXPECT_EQ(form.error(), std::optional<std::string>("Invalid PIN\n1 attempt remaining before lockout"));
  form.submit();
  EXPECT_EQ(form.error(), std::optional<std::string>("Too many incorrect PINs. PIN entry is temporarily locked."));
  form.currentPin() = "2580";
  // 900 - 60 = 840 seconds, which reads "14 min 0 s". The right PIN typed above changes nothing
  // while the lock lasts.
  world.advanceSeconds(60);
  EXPECT_EQ(form.submit(), Outcome::stay);
  EXPECT_EQ(form.error(), std::optional<std::string>("Too many incorrect PINs. Try again in 14 min 0 s."));
}

}  // namespace
}  // namespace quellix
