/*
 * Follows the lock screen's view state through wrong PINs, the lock-out and a store that cannot be
 * read. The screen asks the lock controller, and turns its answers into an error text and a hint
 * with the attempts left. Time comes from a fake clock, so the 15 minutes of the lock-out pass by
 * advancing it. The steps of the long test build on each other, since failures and elapsed time
 * add up in the shared controller.
 */
#include "core/screens/lock/lock_screen_model.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "core/util/error.h"
#include "core/util/scheduler.h"
#include "lock_screen_test_support.h"

namespace quellix {
namespace {

using testing::LockedOwner;

// A secure store whose reads fail, as a locked keyring would.
class RefusingSecureStore final : public SecureStore {
 public:
  // Reading and writing both throw, so the controller can neither learn nor record the number of
  // failures; remove has nothing to do.
  std::optional<std::string> read(const std::string&) override { throw Error("The keyring is locked"); }
  void write(const std::string&, const std::string&) override { throw Error("The keyring is locked"); }
  void remove(const std::string&) override {}
};

class LockScreenModelTest : public ::testing::Test {
 protected:
  LockScreenModel model() {
    // The controller is fetched through a function, so a test that replaces owner_.security must
    // do so before the screen asks for it.
    return LockScreenModel([this] { return owner_.security; }, *owner_.l10n);
  }
  LockedOwner owner_;
};

TEST_F(LockScreenModelTest, WrongPinsCountDownToTheLockOutAndItsTimeIsShownWithoutChecking) {
  LockScreenModel screen = model();
  screen.loadAttemptsHint();
  EXPECT_EQ(screen.attemptsHint(), std::nullopt) << "no hint before a wrong PIN";
  screen.unlock();  // empty field
  EXPECT_EQ(screen.error(), std::nullopt);

  screen.pin = "1111";
  screen.unlock();
  EXPECT_EQ(screen.error(), std::optional<std::string>("Invalid PIN\n9 attempts remaining before lockout"));
  EXPECT_EQ(screen.attemptsHint(), std::optional<std::string>("9 attempts remaining before lockout"));
  EXPECT_EQ(screen.pin, "1111") << "the field keeps its text";
  // The field still holds 1111, so each press is another failure. These are the second to the
  // ninth, which leaves one of ten and the singular wording.
  for (int i = 2; i <= 9; ++i) screen.unlock();
  EXPECT_EQ(screen.error(), std::optional<std::string>("Invalid PIN\n1 attempt remaining before lockout"));
  EXPECT_EQ(screen.attemptsHint(), std::optional<std::string>("1 attempt remaining before lockout"));

  screen.unlock();  // the tenth
  EXPECT_EQ(screen.error(), std::optional<std::string>("Too many incorrect PINs. PIN entry is temporarily locked."));
  EXPECT_EQ(screen.attemptsHint(), std::nullopt);
  EXPECT_FALSE(screen.loading());

  // Even the right PIN is not checked while the lock-out runs; typing on cannot add failures.
  owner_.advanceSeconds(1);
  screen.pin = "2580";
  // The lock-out lasts 900 seconds and one has passed, so 899 remain, shown as 14 min 59 s. Five
  // more presses leave that time as it is.
  for (int i = 0; i < 5; ++i) screen.unlock();
  EXPECT_EQ(screen.error(), std::optional<std::string>("Too many incorrect PINs. Try again in 14 min 59 s."));
  EXPECT_TRUE(owner_.security->isLocked());
  // Advancing 854 of the 899 seconds leaves 45, and below a minute the text drops the minutes.
  owner_.advanceSeconds(899 - 45);
  screen.unlock();
  EXPECT_EQ(screen.error(), std::optional<std::string>("Too many incorrect PINs. Try again in 45s."));

  // A screen opened during the lock-out shows nothing until Unlock is pressed.
  LockScreenModel reopened = model();
  // Both screens share one controller, so the lock-out holds for the new one although it has seen
  // no attempt.
  reopened.loadAttemptsHint();
  EXPECT_EQ(reopened.attemptsHint(), std::nullopt);
  EXPECT_EQ(reopened.error(), std::nullopt);

  // The full 900 seconds are now over and the field still holds 2580, so the same press that was
  // turned away before is checked and opens the lock.
  owner_.advanceSeconds(45);
  screen.unlock();
  EXPECT_EQ(screen.error(), std::nullopt);
  EXPECT_FALSE(owner_.security->isLocked());
  EXPECT_EQ(screen.attemptsHint(), std::nullopt) << "ten attempts again after the right PIN";
}

TEST_F(LockScreenModelTest, AFailingControllerIsReportedInsteadOfLeavingTheUserWithoutAnAnswer) {
  ManualScheduler scheduler;
  // The replacement keeps the owner's profiles, codes and clock and changes the secure store. It
  // also gets a scheduler, which the usual controller lacks, so that typing can go through the
  // early preparation.
  owner_.security = std::make_shared<SecurityController>(
      owner_.profiles, owner_.auth, owner_.codes, std::make_shared<RefusingSecureStore>(), owner_.clock, &scheduler);
  LockScreenModel screen = model();
  // Loading the hint already reads the store, and the failure ends up in error() instead of
  // leaving the call as an exception.
  screen.loadAttemptsHint();
  EXPECT_EQ(screen.error(), std::optional<std::string>("Verification failed: The keyring is locked"));
  // Preparing the check as the digits come in reads the lock-out too; only Unlock answers.
  EXPECT_NO_THROW(screen.typed("2580"));
  screen.unlock();
  EXPECT_EQ(screen.error(), std::optional<std::string>("Verification failed: The keyring is locked"));
  EXPECT_FALSE(screen.loading());
  // When the failures cannot be read, the lock stays closed, even with the right PIN in the field.
  EXPECT_TRUE(owner_.security->isLocked());
}

}  // namespace
}  // namespace quellix
