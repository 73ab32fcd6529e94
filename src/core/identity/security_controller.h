#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "core/identity/pin_attempt_guard.h"
#include "core/identity/user_profile_store.h"
#include "core/model/user_profile.h"
#include "core/state/change_notifier.h"
#include "core/util/clock.h"
#include "core/util/date_time.h"
#include "core/util/scheduler.h"

namespace quellix {

class AuthService;
class PinCheckPreparation;
class RecoveryCodeService;
class SecureStore;

// The application lock and the owner's PIN: set, check, change and switch off the PIN, with a
// guard against guessing it, the owner's recovery code, and the two ways to a new PIN without
// the old one. Listeners are told when the lock state changes.
//
// The profile it works on is the signed-in account's (else the first one of the database);
// operations with a `userId` use that account's profile instead. Refusals are false or none,
// never exceptions; failures of the database or the secure store reach the caller.
class SecurityController : public ChangeNotifier {
 public:
  static constexpr int kMaxPinAttempts = PinAttemptGuard::kMaxAttempts;
  static constexpr std::chrono::seconds kPinLockout = PinAttemptGuard::kLockout;
  static constexpr int64_t kMaxRecoveryAttempts = 5;
  static constexpr std::chrono::seconds kRecoveryLockout{900};
  static constexpr const char* kDefaultLocalUserId = "default-local-user";

  // Starts locked and posts `checkLockState` to `scheduler` (run at once when it is null).
  SecurityController(std::shared_ptr<UserProfileStore> storage, std::shared_ptr<const AuthService> auth,
                     std::shared_ptr<const RecoveryCodeService> recoveryCodes, std::shared_ptr<SecureStore> secureStore,
                     const Clock& clock, Scheduler* scheduler);
  ~SecurityController() override;

  bool isLocked() const { return locked_; }

  // Unlocks unless the open books are an account's (signed in, or whose session has ended) with
  // a completed setup and the PIN on; never locks.
  void checkLockState();
  void lockApp() { setLocked(true); }
  void unlockApp() { setLocked(false); }

  bool isPinEnabled() const;
  // `pin` must be exactly 4 or 6 digits. Creates the profile when there is none, stores the PIN
  // and the recovery code's hash, and unlocks.
  bool setPin(const std::string& pin, int64_t pinLength, const std::string& recoveryCodeHash);
  bool disablePin();
  // Checks the PIN under the attempt guard. Only a check of the active profile unlocks.
  bool validatePin(const std::string& pin, const std::optional<std::string>& userId = std::nullopt);
  bool verifyCurrentPin(const std::string& pin) { return validatePin(pin); }
  // Derives, off the window's thread, what checking `pin` for that account will need, so that the
  // check itself (validatePin with the same PIN) is quick; counts nothing. A PIN field calls it
  // once all the digits are typed. Without a scheduler, or before it is done, the check derives
  // on its own.
  void preparePinCheck(const std::string& pin, const std::optional<std::string>& userId = std::nullopt);
  // Drops what was prepared (the field changed or closed).
  void forgetPreparedPinCheck();
  std::optional<int> pinAttemptsRemainingBeforeLockout(const std::optional<std::string>& userId = std::nullopt) const;
  std::optional<std::chrono::milliseconds> pinEntryLockoutRemaining(
      const std::optional<std::string>& userId = std::nullopt) const;

  bool verifyRecoveryCode(const std::string& code, const std::optional<std::string>& userId = std::nullopt);
  // Minutes left of the recovery lock-out, rounded up; none when recovery is not locked.
  std::optional<int64_t> getRecoveryLockoutMinutes() const;
  bool resetPinWithRecoveryCode(const std::string& code, const std::string& newPin,
                                const std::optional<std::string>& userId = std::nullopt);
  // After an e-mailed recovery link signed the account in; leaves the lock state to the caller.
  bool resetPinForUser(const std::string& userId, const std::string& newPin);
  void updateRecoveryCodeHash(const std::string& hash, const std::optional<std::string>& userId = std::nullopt);
  bool hasRecoveryCode() const;
  std::optional<DateTime> getRecoveryCodeCreatedDate() const;

 private:
  std::optional<std::string> effectiveUserId() const;
  std::optional<UserProfile> profileFor(const std::optional<std::string>& userId) const;
  void setLocked(bool locked);

  bool isPinLockedOut(const std::string& userId) const;
  void recordFailedPin(const std::string& userId);
  void clearPinGuard(const std::string& userId);
  PinAttemptGuard pinGuard() const;

  bool isRecoveryLocked(const UserProfile& profile) const;
  void countWrongRecoveryCode(UserProfile& profile);

  std::shared_ptr<UserProfileStore> storage_;
  std::shared_ptr<const AuthService> auth_;
  std::shared_ptr<const RecoveryCodeService> recoveryCodes_;
  std::shared_ptr<SecureStore> secureStore_;
  const Clock& clock_;
  Scheduler* scheduler_ = nullptr;
  bool locked_ = true;
  // The last PIN check prepared, taken by the next check.
  std::shared_ptr<PinCheckPreparation> preparedPin_;
  // Tells the posted first check whether this controller still exists.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace quellix
