/*
 * Drives the two forms that check the owner's PIN, submit by submit, over a SecurityController
 * whose clock the tests move. Wrong tries are counted by the controller under the owner and not by
 * the form, so both forms draw on one allowance of ten. The tenth wrong try starts a lock-out of
 * 15 minutes, during which submits are refused unchecked. The right PIN given to the verify form
 * unlocks the application, while the admin form accepts it and leaves the application locked.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/screens/security/admin_pin_unlock_form.h"
#include "core/screens/security/verify_pin_form.h"
#include "security_dialogs_test_support.h"

namespace quellix {
namespace {

const char* const kOneLeftText = "Invalid PIN\n1 attempt remaining before lockout";

TEST(VerifyPinFormTest, NineWrongPinsLeaveOneAttemptAndTheTenthLocksForFifteenMinutes) {
  testing::OwnerPinWorld world;
  VerifyPinForm form(*world.controller, *world.l10n);
  // Eight wrong tries out of ten leave two, which also covers the plural text; the next try covers
  // the singular.
  for (int i = 1; i <= 8; ++i) EXPECT_FALSE(form.submit("1111"));
  EXPECT_EQ(form.error(), std::optional<std::string>("Invalid PIN\n2 attempts remaining before lockout"));
  EXPECT_FALSE(form.submit("1111"));
  EXPECT_EQ(form.error(), std::optional<std::string>(kOneLeftText));
  EXPECT_TRUE(form.clearsField());

  EXPECT_FALSE(form.submit("1111"));
  EXPECT_EQ(form.error(), std::optional<std::string>("Too many incorrect PINs. PIN entry is temporarily locked."));
  // During the lock-out even the right PIN is not checked, and the time left is told.
  EXPECT_FALSE(form.submit("2580"));
  EXPECT_EQ(form.error(), std::optional<std::string>("Too many incorrect PINs. Try again in 15 min 0 s."));
  // A refused submit did not test what was typed, so the field keeps its text, unlike after a
  // wrong PIN.
  EXPECT_FALSE(form.clearsField());
  // 899 of the 900 seconds have passed, so one is left. The lock ends exactly at the 900th second,
  // not one later.
  world.advanceSeconds(899);
  EXPECT_FALSE(form.submit("2580"));
  EXPECT_EQ(form.error(), std::optional<std::string>("Too many incorrect PINs. Try again in 1s."));
  world.advanceSeconds(1);
  EXPECT_TRUE(form.submit("2580"));
}

TEST(VerifyPinFormTest, EmptyFieldAndRightPin) {
  testing::OwnerPinWorld world;
  world.controller->lockApp();
  VerifyPinForm form(*world.controller, *world.l10n);
  EXPECT_FALSE(form.submit(""));
  EXPECT_EQ(form.error(), std::optional<std::string>("Please enter your PIN"));
  EXPECT_TRUE(form.submit("2580"));
  EXPECT_FALSE(world.controller->isLocked()) << "the owner's check unlocks";
}

TEST(AdminPinUnlockFormTest, FieldFollowsTheStoredLengthAndShortPinsAreNotCounted) {
  testing::OwnerPinWorld world;
  SwitcherProfile owner;
  owner.id = "owner-1";
  const struct {
    std::optional<int64_t> length;
    int digits;
    const char* hint;
  } cases[] = {{6, 6, "\u2022\u2022\u2022\u2022\u2022\u2022"}, {4, 4, "\u2022\u2022\u2022\u2022"},
               {std::nullopt, 4, "\u2022\u2022\u2022\u2022"}, {5, 5, "\u2022\u2022\u2022\u2022"}};
  // A missing length falls back to four digits. A stored five is followed for the number of
  // digits, but the hint then shows four dots, as it has just the four and six dot forms.
  for (const auto& c : cases) {
    owner.pinLength = c.length;
    AdminPinUnlockForm form(owner, *world.controller, *world.l10n);
    EXPECT_EQ(form.maxDigits(), c.digits);
    EXPECT_EQ(form.hint(), c.hint);
  }
  // The owner still carries the length 5 from the last row, yet the shortest accepted PIN stays at
  // 4 digits.
  AdminPinUnlockForm form(owner, *world.controller, *world.l10n);
  EXPECT_FALSE(form.submit(""));
  EXPECT_EQ(form.error(), std::optional<std::string>("Please enter PIN"));
  EXPECT_FALSE(form.submit("123"));
  EXPECT_EQ(form.error(), std::optional<std::string>("PIN must be at least 4 digits"));
  // The empty and the short PIN were turned away by the form before they reached the controller,
  // so the full allowance of ten remains.
  EXPECT_EQ(world.controller->pinAttemptsRemainingBeforeLockout("owner-1"), std::optional<int>(10));
}

TEST(AdminPinUnlockFormTest, WrongPinsCountWithTheVerifyDialogsAgainstTheSameOwner) {
  testing::OwnerPinWorld world;
  SwitcherProfile owner;
  owner.id = "owner-1";
  AdminPinUnlockForm admin(owner, *world.controller, *world.l10n);
  VerifyPinForm verify(*world.controller, *world.l10n);
  // Five tries in one form and four in the other make nine, which leaves one. A count kept per
  // form would show more tries left here.
  for (int i = 0; i < 5; ++i) EXPECT_FALSE(verify.submit("0000"));
  for (int i = 0; i < 4; ++i) EXPECT_FALSE(admin.submit("0000"));
  EXPECT_EQ(admin.error(), std::optional<std::string>(kOneLeftText));
  EXPECT_FALSE(admin.submit("0000"));
  EXPECT_EQ(admin.error(), std::optional<std::string>("Too many incorrect PINs. PIN entry is temporarily locked."));
  EXPECT_FALSE(admin.submit("2580"));
  EXPECT_EQ(admin.error(), std::optional<std::string>("Too many incorrect PINs. Try again in 15 min 0 s."));
}

TEST(AdminPinUnlockFormTest, RightPinPassesWithoutUnlockingTheApplication) {
  testing::OwnerPinWorld world;
  world.controller->lockApp();
  SwitcherProfile owner;
  owner.id = "owner-1";
  owner.pinLength = 4;
  AdminPinUnlockForm form(owner, *world.controller, *world.l10n);
  EXPECT_TRUE(form.submit("2580"));
  EXPECT_FALSE(form.error());
  EXPECT_TRUE(world.controller->isLocked());
}

}  // namespace
}  // namespace quellix
