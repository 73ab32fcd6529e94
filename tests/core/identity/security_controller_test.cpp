/*
 * Checks the app lock, the two lockouts and the ways to change a PIN in SecurityController, using
 * in-memory stores, a fake account service and a clock and scheduler moved by hand. Hashes and the
 * recovery-code guard live in the user profile, while the count of wrong PINs and the end of the
 * PIN lockout live in the secure store under keys that end in the user id. Most tests fill these
 * stores, build a controller with make(), call it and read the stores back. A new controller is
 * locked until its scheduled check has run, so tests that care about that check run the scheduler
 * first.
 */
#include "core/identity/security_controller.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/crypto/hex.h"
#include "core/crypto/sha256.h"
#include "core/identity/pin_lockout_text.h"
#include "core/identity/recovery_code_service.h"
#include "core/platform/fake_auth_service.h"
#include "core/platform/memory_secure_store.h"
#include "identity_test_support.h"

namespace quellix {
namespace {

using std::chrono::milliseconds;
using testing::cheapPinHash;
using testing::cheapRecoveryHash;

AuthUser account(const std::string& id) {
  AuthUser user;
  user.id = id;
  user.email = id + "@example.com";
  return user;
}

class SecurityControllerTest : public ::testing::Test {
 protected:
  // The signed-in owner "owner-1" with a PIN of 2580 and the recovery code ABCD-EFGH-JK23.
  UserProfile& ownerWithPin() {
    // Each call sets these fields again on the shared owner_. A test that assigns the result to a
    // plain UserProfile gets its own copy to change.
    owner_.userId = "owner-1";
    owner_.name = "Owner";
    owner_.pinHash = cheapPinHash("2580");
    owner_.isPinEnabled = true;
    owner_.pinLength = 4;
    // The hash is made from the code without dashes. The tests enter it as ABCD-EFGH-JK23,
    // abcd-efgh-jk23 and abcdefghjk23, and all three forms match.
    owner_.recoveryCodeHash = cheapRecoveryHash("ABCDEFGHJK23");
    return owner_;
  }
  void store(UserProfile profile) { profiles_->saveUserProfile(profile); }
  // The controller gets the store that profiles_ points to at this moment, so a test that swaps
  // the store must do so before calling make().
  std::unique_ptr<SecurityController> make() {
    return std::make_unique<SecurityController>(profiles_, auth_, std::make_shared<RecoveryCodeService>(), secrets_,
                                                clock_, &scheduler_);
  }
  // Returns a copy of what is stored now, so it has to be called again after a change. The profile
  // must exist, because the result is dereferenced without a check.
  UserProfile saved(const std::string& userId = "owner-1") { return *profiles_->getUserProfile(userId); }
  // Moves only the clock. Tasks waiting in scheduler_ still need their own runPending call.
  void advanceSeconds(int64_t seconds) { clock_.advanceMicroseconds(seconds * DateTime::kMicrosPerSecond); }

  std::shared_ptr<testing::MemoryUserProfileStore> profiles_ = std::make_shared<testing::MemoryUserProfileStore>();
  std::shared_ptr<FakeAuthService> auth_ = std::make_shared<FakeAuthService>(account("owner-1"));
  std::shared_ptr<MemorySecureStore> secrets_ = std::make_shared<MemorySecureStore>();
  FakeClock clock_{DateTime::local(2024, 6, 15, 10, 30)};
  ManualScheduler scheduler_;
  UserProfile owner_;
};

TEST_F(SecurityControllerTest, StartsLockedAndTheScheduledCheckUnlocksUnlessAnOwnerWithAPinIsSignedIn) {
  // Only the first case meets all three conditions for staying locked. Each of the others drops
  // exactly one of them, which shows that every condition is needed.
  const struct {
    const char* what;
    bool signedIn;
    bool setupComplete;
    bool pinEnabled;
    bool lockedAfterCheck;
  } cases[] = {
      {"signed-in owner with a PIN", true, true, true, true},
      {"PIN off", true, true, false, false},
      {"setup not complete", true, false, true, false},
      {"nobody signed in", false, true, true, false},
  };
  for (const auto& c : cases) {
    // A fresh store for each case keeps the profile and the setupComplete flag of the previous one
    // out.
    profiles_ = std::make_shared<testing::MemoryUserProfileStore>();
    UserProfile profile = ownerWithPin();
    profile.isPinEnabled = c.pinEnabled;
    store(profile);
    profiles_->setupComplete = c.setupComplete;
    auth_->setUser(c.signedIn ? std::optional<AuthUser>(account("owner-1")) : std::nullopt);
    auto controller = make();
    EXPECT_TRUE(controller->isLocked()) << c.what;
    // The controller queued its first check when it was built. Until this call it is locked
    // whatever the profile says.
    scheduler_.runPending();
    EXPECT_EQ(controller->isLocked(), c.lockedAfterCheck) << c.what;
  }
}

TEST_F(SecurityControllerTest, AnAccountsBooksStayLockedWhenItsSessionEnds) {
  // A session that ends builds a new controller while the account's books stay open.
  store(ownerWithPin());
  // This is the difference from the case above where nobody is signed in and the lock opens: the
  // store is still open for owner-1, so that owner's PIN keeps counting.
  profiles_->openedFor = "owner-1";
  auth_->setUser(std::nullopt);
  auto controller = make();
  scheduler_.runPending();
  EXPECT_TRUE(controller->isLocked());
  controller->checkLockState();
  EXPECT_TRUE(controller->isLocked());
  EXPECT_TRUE(controller->validatePin("2580"));
  EXPECT_FALSE(controller->isLocked());

  // Without the PIN nothing is kept locked.
  UserProfile off = saved();
  off.isPinEnabled = false;
  store(off);
  // The second controller reads the changed profile and starts locked like the first one. Its
  // scheduled check then finds no PIN in force and unlocks.
  auto second = make();
  scheduler_.runPending();
  EXPECT_FALSE(second->isLocked());
}

TEST_F(SecurityControllerTest, ScheduledCheckOfAControllerAlreadyGoneDoesNothing) {
  // The controller is destroyed at once, while its check is still queued. The queued task
  // therefore has to notice that its controller no longer exists.
  make().reset();
  scheduler_.runPending();  // would touch freed memory under the sanitizers
}

TEST_F(SecurityControllerTest, CheckLockStateNeverLocks) {
  store(ownerWithPin());
  auto controller = make();
  controller->unlockApp();
  // The owner has a PIN, yet a check after an unlock leaves the app open. checkLockState can
  // release a lock but not set one; that takes lockApp.
  controller->checkLockState();
  EXPECT_FALSE(controller->isLocked());
}

TEST_F(SecurityControllerTest, TenWrongPinsLockEntryForFifteenMinutes) {
  store(ownerWithPin());
  auto controller = make();
  // Nine failures out of ten allowed leave one try, and the count is stored as the text "9".
  for (int i = 0; i < 9; ++i) EXPECT_FALSE(controller->validatePin("0000"));
  EXPECT_EQ(controller->pinAttemptsRemainingBeforeLockout(), 1);
  EXPECT_EQ(secrets_->read("pin_fail_owner-1"), "9");

  EXPECT_FALSE(controller->validatePin("0000"));
  // The tenth failure swaps the count for an end time: the fail entry goes, and the lock entry
  // holds the current epoch milliseconds plus 900000, which is 15 minutes.
  EXPECT_FALSE(secrets_->read("pin_fail_owner-1").has_value());
  EXPECT_EQ(secrets_->read("pin_lock_until_owner-1"), std::to_string(clock_.now().millisecondsSinceEpoch() + 900000));
  EXPECT_EQ(controller->pinEntryLockoutRemaining(), milliseconds(900000));
  EXPECT_FALSE(controller->pinAttemptsRemainingBeforeLockout().has_value());

  // While it lasts even the right PIN is refused, and the refusal is not counted.
  EXPECT_FALSE(controller->validatePin("2580"));
  EXPECT_FALSE(secrets_->read("pin_fail_owner-1").has_value());
  EXPECT_TRUE(controller->isLocked());

  // Exactly 900 seconds later the lockout is over, so the end time itself no longer counts as
  // locked. All ten tries are back because the count was removed when the lockout began.
  advanceSeconds(900);
  EXPECT_FALSE(controller->pinEntryLockoutRemaining().has_value());
  EXPECT_EQ(controller->pinAttemptsRemainingBeforeLockout(), 10);
  EXPECT_TRUE(controller->validatePin("2580"));
  EXPECT_FALSE(controller->isLocked());
  EXPECT_FALSE(secrets_->read("pin_lock_until_owner-1").has_value());
}

// A check prepared behind the PIN field answers like an unprepared one: a wrong PIN is counted,
// a PIN changed since it was prepared is checked against the new one, and it serves one check.
TEST_F(SecurityControllerTest, APreparedCheckAnswersAsAnUnpreparedOne) {
  store(ownerWithPin());
  auto controller = make();
  scheduler_.runPending();
  controller->preparePinCheck("2580", std::string("owner-1"));
  scheduler_.runPending();
  // The result prepared for 2580 must not answer for 2581. The wrong PIN is counted as usual,
  // which takes the tries from 10 to 9.
  EXPECT_FALSE(controller->validatePin("2581", std::string("owner-1")));
  EXPECT_EQ(controller->pinAttemptsRemainingBeforeLockout(std::string("owner-1")), 9);
  EXPECT_TRUE(controller->validatePin("2580", std::string("owner-1")));

  controller->preparePinCheck("2580", std::string("owner-1"));
  scheduler_.runPending();
  // The PIN changes after 2580 was prepared and found right. If that result were still used, the
  // old PIN would pass the next check.
  ASSERT_TRUE(controller->setPin("1357", 4, cheapRecoveryHash("ABCDEFGHJK23")));
  EXPECT_FALSE(controller->validatePin("2580", std::string("owner-1")));
  EXPECT_TRUE(controller->validatePin("1357", std::string("owner-1")));

  // Forgotten, or still running when the check comes: the check derives on its own.
  controller->preparePinCheck("1357", std::string("owner-1"));
  controller->forgetPreparedPinCheck();
  scheduler_.runPending();
  EXPECT_TRUE(controller->validatePin("1357", std::string("owner-1")));
  // The scheduler has not run yet, so the check comes before the preparation has finished. When
  // the late result arrives in runPending, it must not let 1358 through.
  controller->preparePinCheck("1357", std::string("owner-1"));
  EXPECT_TRUE(controller->validatePin("1357", std::string("owner-1")));
  scheduler_.runPending();
  EXPECT_FALSE(controller->validatePin("1358", std::string("owner-1")));
}

TEST_F(SecurityControllerTest, RightPinClearsTheCountAndOnlyAnUnnamedCheckUnlocks) {
  store(ownerWithPin());
  auto controller = make();
  for (int i = 0; i < 3; ++i) controller->validatePin("1111");
  EXPECT_EQ(controller->pinAttemptsRemainingBeforeLockout(), 7);

  // A check that names the user proves the PIN and clears the three failures, but leaves the app
  // locked. The unnamed check below is the one that opens it.
  EXPECT_TRUE(controller->validatePin("2580", std::string("owner-1")));
  EXPECT_TRUE(controller->isLocked());
  EXPECT_EQ(controller->pinAttemptsRemainingBeforeLockout(), 10);

  // A named user without a profile is refused, even though the PIN is right for the stored owner.
  EXPECT_FALSE(controller->validatePin("2580", std::string("someone-else")));
  EXPECT_TRUE(controller->verifyCurrentPin("2580"));
  EXPECT_FALSE(controller->isLocked());
}

TEST_F(SecurityControllerTest, GuardEntriesThatAreNotNumbersCountAsAbsent) {
  store(ownerWithPin());
  // Text that does not parse must neither lock the owner out nor use up tries. The first wrong PIN
  // then replaces "many" with "1".
  secrets_->write("pin_fail_owner-1", "many");
  secrets_->write("pin_lock_until_owner-1", "soon");
  auto controller = make();
  EXPECT_EQ(controller->pinAttemptsRemainingBeforeLockout(), 10);
  EXPECT_FALSE(controller->pinEntryLockoutRemaining().has_value());
  EXPECT_FALSE(controller->validatePin("9999"));
  EXPECT_EQ(secrets_->read("pin_fail_owner-1"), "1");
}

TEST_F(SecurityControllerTest, OlderPinHashIsAcceptedAndReplaced) {
  UserProfile profile = ownerWithPin();
  // The older form is the bare hex SHA-256 of the PIN, without a salt or a prefix.
  profile.pinHash = crypto::hexEncode(crypto::sha256(crypto::asBytes("2580")));
  store(profile);
  auto controller = make();
  EXPECT_TRUE(controller->validatePin("2580"));
  // The prefix is 18 characters long. The second validatePin shows that the replaced hash still
  // belongs to the same PIN.
  EXPECT_EQ(saved().pinHash->substr(0, 18), "pin.pbkdf2-sha256$");
  EXPECT_TRUE(controller->validatePin("2580"));
}

TEST_F(SecurityControllerTest, SetPinAcceptsOnlyFourOrSixDigits) {
  auth_->setUser(std::nullopt);
  auto controller = make();
  // Five digits are refused although they lie between the two allowed lengths. The last entry
  // holds full-width digits, which look like 1234 but are not ASCII digits.
  for (const char* pin : {"12345", "12a4", "1234567", "123", "", "１２３４"}) {
    EXPECT_FALSE(controller->setPin(pin, 4, "hash")) << pin;
  }
  EXPECT_EQ(profiles_->size(), 0u);

  // With nobody signed in and no profile stored, setPin creates an admin profile under a fixed
  // local id. It also opens the app, as the check below shows.
  EXPECT_TRUE(controller->setPin("135790", 6, "rc-hash"));
  const UserProfile created = saved("default-local-user");
  EXPECT_EQ(created.name, "User");
  EXPECT_EQ(created.role, UserRole::admin);
  EXPECT_TRUE(created.isPinEnabled);
  EXPECT_EQ(created.pinLength, 6);
  EXPECT_EQ(created.recoveryCodeHash, "rc-hash");
  EXPECT_EQ(created.recoveryCodeCreated, clock_.now());
  EXPECT_FALSE(controller->isLocked());
  EXPECT_TRUE(controller->validatePin("135790"));
}

TEST_F(SecurityControllerTest, SetPinUsesTheSignedInAccountsProfileAndClearsItsGuard) {
  // This profile is stored first, so a setPin that simply took the first profile would change it.
  // The last line checks that it still has no PIN.
  UserProfile other;
  other.userId = "other";
  store(other);
  store(ownerWithPin());
  // The lockout has another 60 seconds to run. If setPin left it in place, the new PIN would be
  // refused below.
  secrets_->write("pin_lock_until_owner-1", std::to_string(clock_.now().millisecondsSinceEpoch() + 60000));
  auto controller = make();
  EXPECT_TRUE(controller->setPin("1234", 4, "rc-hash"));
  EXPECT_EQ(secrets_->size(), 0u);
  EXPECT_TRUE(controller->validatePin("1234"));
  EXPECT_FALSE(saved("other").pinHash.has_value());
}

TEST_F(SecurityControllerTest, DisablePinSwitchesOffAndUnlocks) {
  store(ownerWithPin());
  secrets_->write("pin_fail_owner-1", "4");
  auto controller = make();
  EXPECT_TRUE(controller->disablePin());
  EXPECT_FALSE(controller->isLocked());
  EXPECT_FALSE(saved().pinHash.has_value());
  EXPECT_FALSE(controller->isPinEnabled());
  EXPECT_EQ(secrets_->size(), 0u);

  // Without a profile there is nothing to switch off: disablePin still reports success, but the
  // app stays locked.
  profiles_ = std::make_shared<testing::MemoryUserProfileStore>();
  auto empty = make();
  EXPECT_TRUE(empty->disablePin());
  EXPECT_TRUE(empty->isLocked());
}

TEST_F(SecurityControllerTest, FiveWrongRecoveryCodesLockRecoveryForFifteenMinutes) {
  store(ownerWithPin());
  auto controller = make();
  for (int i = 0; i < 4; ++i) EXPECT_FALSE(controller->verifyRecoveryCode("ZZZZ-ZZZZ-ZZZZ"));
  EXPECT_EQ(saved().recoveryAttempts, 4);
  EXPECT_FALSE(controller->getRecoveryLockoutMinutes().has_value());
  // The right code neither resets nor raises the count, so four failures before it and one after
  // it make the five that lock recovery.
  EXPECT_TRUE(controller->verifyRecoveryCode("abcd-efgh-jk23"));
  EXPECT_EQ(saved().recoveryAttempts, 4);  // a right code leaves the count alone
  EXPECT_FALSE(saved().recoveryCodeUsed);

  EXPECT_FALSE(controller->verifyRecoveryCode("ZZZZ-ZZZZ-ZZZZ"));
  EXPECT_EQ(saved().recoveryLockoutUntil, clock_.now().addSeconds(900));
  EXPECT_EQ(controller->getRecoveryLockoutMinutes(), 15);
  // Minutes are rounded up: after 1 second 899 are left, which shows as 15, and after 61 seconds
  // 839 are left, which shows as 14.
  advanceSeconds(1);
  EXPECT_EQ(controller->getRecoveryLockoutMinutes(), 15);
  advanceSeconds(60);
  EXPECT_EQ(controller->getRecoveryLockoutMinutes(), 14);
  // Even the right code is refused during the lockout, by the check and by the reset alike.
  EXPECT_FALSE(controller->verifyRecoveryCode("ABCD-EFGH-JK23"));
  EXPECT_FALSE(controller->resetPinWithRecoveryCode("ABCD-EFGH-JK23", "4444"));
  EXPECT_EQ(saved().recoveryAttempts, 5);  // refusals during the lock are not counted
}

TEST_F(SecurityControllerTest, AfterARecoveryLockOutVerifyLocksAgainAtOnceWhileResetStartsAFreshCount) {
  UserProfile profile = ownerWithPin();
  // The state just after a lockout: it ended a second ago, but the count of 5 is still stored.
  profile.recoveryAttempts = 5;
  profile.recoveryLockoutUntil = clock_.now().addSeconds(-1);
  store(profile);
  auto controller = make();
  EXPECT_FALSE(controller->getRecoveryLockoutMinutes().has_value());

  // verifyRecoveryCode goes on from the stored 5, so one more wrong code locks recovery for
  // another 15 minutes.
  EXPECT_FALSE(controller->verifyRecoveryCode("ZZZZ-ZZZZ-ZZZZ"));
  EXPECT_EQ(controller->getRecoveryLockoutMinutes(), 15);

  advanceSeconds(900);
  // Once that lockout is over, the reset counts from zero: four wrong codes store 4 without
  // locking, and the fifth locks.
  for (int i = 0; i < 4; ++i) EXPECT_FALSE(controller->resetPinWithRecoveryCode("ZZZZ-ZZZZ-ZZZZ", "4444"));
  EXPECT_EQ(saved().recoveryAttempts, 4);
  EXPECT_FALSE(controller->getRecoveryLockoutMinutes().has_value());
  EXPECT_FALSE(controller->resetPinWithRecoveryCode("ZZZZ-ZZZZ-ZZZZ", "4444"));
  EXPECT_EQ(controller->getRecoveryLockoutMinutes(), 15);
}

TEST_F(SecurityControllerTest, ResetWithRecoveryCodeSetsTheNewPinAndUnlocks) {
  store(ownerWithPin());
  secrets_->write("pin_lock_until_owner-1", std::to_string(clock_.now().millisecondsSinceEpoch() + 60000));
  auto controller = make();
  // The stored length follows the new PIN, so it changes from 4 to 6. The reset also lifts the
  // running PIN lockout; otherwise validatePin would refuse 777777 below.
  EXPECT_TRUE(controller->resetPinWithRecoveryCode("abcdefghjk23", "777777"));
  EXPECT_FALSE(controller->isLocked());
  const UserProfile after = saved();
  EXPECT_EQ(after.pinLength, 6);
  EXPECT_TRUE(after.recoveryCodeUsed);
  EXPECT_EQ(after.recoveryAttempts, 0);
  EXPECT_EQ(secrets_->size(), 0u);
  EXPECT_TRUE(controller->validatePin("777777"));
  EXPECT_FALSE(controller->validatePin("2580"));
}

TEST_F(SecurityControllerTest, ResetForUserAfterAnEmailLinkLeavesTheLockToTheCaller) {
  UserProfile profile = ownerWithPin();
  profile.recoveryAttempts = 5;
  profile.recoveryLockoutUntil = clock_.now().addSeconds(600);
  profile.recoveryCodeUsed = true;
  store(profile);
  secrets_->write("pin_fail_owner-1", "7");
  auto controller = make();
  EXPECT_FALSE(controller->resetPinForUser("nobody", "1234"));
  EXPECT_TRUE(controller->resetPinForUser("owner-1", "1234"));
  // Unlike a reset with the recovery code, this one does not open the app.
  EXPECT_TRUE(controller->isLocked());
  const UserProfile after = saved();
  EXPECT_EQ(after.recoveryAttempts, 0);
  EXPECT_FALSE(after.recoveryLockoutUntil.has_value());
  // The used mark is cleared here, while a reset with the code itself sets it.
  EXPECT_FALSE(after.recoveryCodeUsed);
  EXPECT_EQ(secrets_->size(), 0u);
  EXPECT_TRUE(controller->validatePin("1234", std::string("owner-1")));
}

TEST_F(SecurityControllerTest, ReplacingTheRecoveryCodeResetsItsGuard) {
  UserProfile profile = ownerWithPin();
  profile.recoveryAttempts = 5;
  profile.recoveryLockoutUntil = clock_.now().addSeconds(600);
  profile.recoveryCodeUsed = true;
  store(profile);
  auto controller = make();
  // Recovery would be locked for another 600 seconds. The new hash has to clear that, or the right
  // new code would be refused below.
  controller->updateRecoveryCodeHash(cheapRecoveryHash("MNPQRSTUVWXY"));
  EXPECT_TRUE(controller->hasRecoveryCode());
  EXPECT_EQ(controller->getRecoveryCodeCreatedDate(), clock_.now());
  EXPECT_TRUE(controller->verifyRecoveryCode("MNPQ-RSTU-VWXY"));
  EXPECT_FALSE(controller->verifyRecoveryCode("ABCD-EFGH-JK23"));
}

TEST_F(SecurityControllerTest, WithoutAProfileEverythingIsRefusedQuietly) {
  // owner-1 is signed in but has no profile. Reads must come back empty, checks must fail, and no
  // call may create a profile or a guard entry.
  auto controller = make();
  EXPECT_FALSE(controller->isPinEnabled());
  EXPECT_FALSE(controller->validatePin("1234"));
  EXPECT_FALSE(controller->pinAttemptsRemainingBeforeLockout().has_value());
  EXPECT_FALSE(controller->pinEntryLockoutRemaining().has_value());
  EXPECT_FALSE(controller->verifyRecoveryCode("ABCD-EFGH-JK23"));
  EXPECT_FALSE(controller->resetPinWithRecoveryCode("ABCD-EFGH-JK23", "1234"));
  EXPECT_FALSE(controller->hasRecoveryCode());
  controller->updateRecoveryCodeHash("x");
  EXPECT_EQ(profiles_->size(), 0u);
  EXPECT_EQ(secrets_->size(), 0u);
}

TEST_F(SecurityControllerTest, AnAccountWithoutAProfileFallsBackToTheFirstProfile) {
  store(ownerWithPin());
  // The signed-in account has no profile of its own, so the PIN of the stored owner applies to it.
  auth_->setUser(account("stranger"));
  auto controller = make();
  EXPECT_TRUE(controller->isPinEnabled());
  EXPECT_TRUE(controller->validatePin("2580"));
}

TEST_F(SecurityControllerTest, LockChangesAreAnnouncedOnlyWhenTheStateChanges) {
  auto controller = make();
  int changes = 0;
  // The controller starts locked, so the first lockApp changes nothing. The first unlock and the
  // final lock are the two changes counted.
  Subscription subscription = controller->addListener([&] { ++changes; });
  controller->lockApp();
  EXPECT_EQ(changes, 0);
  controller->unlockApp();
  controller->unlockApp();
  EXPECT_EQ(changes, 1);
  controller->lockApp();
  EXPECT_EQ(changes, 2);
}

TEST(PinLockoutText, WholeMinutesAndSeconds) {
  // Part seconds are cut off, not rounded, so 59999 ms reads 59s. 845000 ms is 14 times 60 plus 5
  // seconds.
  const struct {
    int64_t millis;
    const char* text;
  } cases[] = {
      {59000, "59s"}, {59999, "59s"}, {0, "0s"}, {60000, "1 min 0 s"}, {845000, "14 min 5 s"}, {900000, "15 min 0 s"},
  };
  for (const auto& c : cases) EXPECT_EQ(formatPinLockoutTimeLeft(milliseconds(c.millis)), c.text) << c.millis;
}

}  // namespace
}  // namespace quellix
