/*
 * Decides when the app unlocks, and checks, sets and resets PINs and recovery codes. Methods work
 * on a copy of the profile, so a change lasts only once it is saved back. Wrong PINs are counted
 * by PinAttemptGuard in the secure store, wrong recovery codes in the profile itself, and the two
 * lock-outs are independent. preparePinCheck can start a key derivation in the background, which
 * the next validatePin collects.
 */
#include "core/identity/security_controller.h"

#include <algorithm>
#include <utility>

#include "core/identity/pin_attempt_guard.h"
#include "core/identity/pin_check_preparation.h"
#include "core/identity/pin_credential_hash.h"
#include "core/identity/recovery_code_service.h"
#include "core/platform/auth_service.h"
#include "core/platform/secure_store.h"

namespace quellix {

namespace {

// Part of the stored keys: changing a prefix would leave running counts and lock-outs unread.
const std::string kPinFailPrefix = "pin_fail_";
const std::string kPinLockUntilPrefix = "pin_lock_until_";

bool isAcceptedPinFormat(const std::string& pin) {
  return (pin.size() == 4 || pin.size() == 6) &&
         std::all_of(pin.begin(), pin.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool hasText(const std::optional<std::string>& value) { return value.has_value() && !value->empty(); }

}  // namespace

SecurityController::SecurityController(std::shared_ptr<UserProfileStore> storage,
                                       std::shared_ptr<const AuthService> auth,
                                       std::shared_ptr<const RecoveryCodeService> recoveryCodes,
                                       std::shared_ptr<SecureStore> secureStore, const Clock& clock,
                                       Scheduler* scheduler)
    : storage_(std::move(storage)),
      auth_(std::move(auth)),
      recoveryCodes_(std::move(recoveryCodes)),
      secureStore_(std::move(secureStore)),
      clock_(clock),
      scheduler_(scheduler) {
  // Without a scheduler the lock state is settled before the constructor returns; with one, only
  // when the posted task runs.
  if (scheduler == nullptr) {
    checkLockState();
    return;
  }
  // The task holds a weak pointer only: once the destructor has reset `alive_`, lock() fails and
  // the destroyed controller is not touched. Task and destructor must run on the same thread, as
  // the flag is not held during the check.
  std::weak_ptr<bool> alive = alive_;
  scheduler->post([this, alive] {
    if (alive.lock()) checkLockState();
  });
}

SecurityController::~SecurityController() { alive_.reset(); }

std::optional<std::string> SecurityController::effectiveUserId() const {
  if (!auth_) return std::nullopt;
  const auto user = auth_->currentUser();
  if (!user) return std::nullopt;
  return user->id;
}

// A given id is looked up with no fallback, so another person's profile is never returned for it.
// Without an id the signed-in account's profile comes first, then the store's first one.
std::optional<UserProfile> SecurityController::profileFor(const std::optional<std::string>& userId) const {
  if (userId) return storage_->getUserProfile(*userId);
  if (const auto own = effectiveUserId()) {
    if (auto profile = storage_->getUserProfile(*own)) return profile;
  }
  return storage_->getFirstUserProfile();
}

void SecurityController::setLocked(bool locked) {
  if (locked_ == locked) return;
  locked_ = locked;
  notifyListeners();
}

void SecurityController::checkLockState() {
  // An account's books stay locked when its session ends (an expired or revoked sign-in builds a
  // new controller with nobody signed in): only the PIN, a profile choice or a recovery opens them.
  const bool accountBooks = effectiveUserId().has_value() || storage_->openedForUserId().has_value();
  // This method only ever lifts the lock: returning early leaves `locked_` as it was. Books tied
  // to no account, or not yet set up, open without a PIN.
  if (accountBooks && storage_->isSetupComplete()) {
    const auto profile = profileFor(std::nullopt);
    if (profile && profile->isPinEnabled) return;
  }
  setLocked(false);
}

bool SecurityController::isPinEnabled() const {
  const auto profile = profileFor(std::nullopt);
  return profile && profile->isPinEnabled;
}

bool SecurityController::setPin(const std::string& pin, int64_t pinLength, const std::string& recoveryCodeHash) {
  if (!isAcceptedPinFormat(pin)) return false;
  auto profile = profileFor(std::nullopt);
  if (!profile) {
    profile.emplace();
    profile->userId = effectiveUserId().value_or(kDefaultLocalUserId);
    profile->name = "User";
    profile->role = UserRole::admin;
    profile->isPinEnabled = false;
    profile->pinLength = pinLength;
    profile->recoveryCodeUsed = false;
    profile->recoveryAttempts = 0;
  }
  profile->pinHash = hashPin(pin);
  profile->isPinEnabled = true;
  // Stored as the caller gives it. preparePinCheck compares it with the number of digits typed, so
  // another value would keep checks from being prepared, though validatePin would still work.
  profile->pinLength = pinLength;
  profile->recoveryCodeHash = recoveryCodeHash;
  profile->recoveryCodeCreated = clock_.now();
  profile->recoveryCodeUsed = false;
  // Saved before the guard is cleared and the lock lifted, so if saving throws, both stay as they
  // were.
  storage_->saveUserProfile(*profile);
  clearPinGuard(profile->userId);
  setLocked(false);
  return true;
}

bool SecurityController::disablePin() {
  auto profile = profileFor(std::nullopt);
  // With no profile there is no PIN to remove, which counts as success.
  if (!profile) return true;
  clearPinGuard(profile->userId);
  profile->pinHash.reset();
  profile->isPinEnabled = false;
  storage_->saveUserProfile(*profile);
  setLocked(false);
  return true;
}

bool SecurityController::validatePin(const std::string& pin, const std::optional<std::string>& userId) {
  auto profile = profileFor(userId);
  if (!profile || !hasText(profile->pinHash)) return false;
  // Tested before any derivation, so even the right PIN is refused during a lock-out and no
  // failure is added. Callers tell this from a wrong PIN through pinEntryLockoutRemaining.
  if (isPinLockedOut(profile->userId)) return false;
  // Taken out of the member first, because take() moves the key away and so serves one check only.
  // It may wait for a worker already deriving; a null key makes verifyPin derive on its own.
  const std::shared_ptr<PinCheckPreparation> preparation = std::exchange(preparedPin_, nullptr);
  const std::shared_ptr<const PreparedPinKey> prepared =
      preparation ? preparation->take(pin, *profile->pinHash) : nullptr;
  const CredentialVerifyOutcome outcome = verifyPin(pin, *profile->pinHash, prepared.get());
  if (!outcome.matched) {
    recordFailedPin(profile->userId);
    return false;
  }
  clearPinGuard(profile->userId);
  // Set only when the older unsalted form matched, so the profile is rewritten once and later
  // checks use the salted text.
  if (outcome.upgradedHash) {
    profile->pinHash = outcome.upgradedHash;
    storage_->saveUserProfile(*profile);
  }
  // With an explicit id this only confirms the PIN; unlocking is left to the caller.
  if (!userId) setLocked(false);
  return true;
}

void SecurityController::preparePinCheck(const std::string& pin, const std::optional<std::string>& userId) {
  forgetPreparedPinCheck();
  if (scheduler_ == nullptr || !isAcceptedPinFormat(pin)) return;
  const auto profile = profileFor(userId);
  if (!profile || !hasText(profile->pinHash) || isPinLockedOut(profile->userId)) return;
  // Not yet all the digits of a longer PIN.
  if (profile->pinLength && *profile->pinLength != static_cast<int64_t>(pin.size())) return;
  // With a stored length of 6, four typed digits never get this far, which spares a derivation
  // that could not match. A profile without a stored length is prepared for either accepted size.
  auto preparation = std::make_shared<PinCheckPreparation>(pin, *profile->pinHash);
  preparedPin_ = preparation;
  // The task shares ownership, so the preparation outlives forgetPreparedPinCheck when a worker is
  // already running it.
  scheduler_->runInBackground([preparation] { preparation->run(); }, {});
}

void SecurityController::forgetPreparedPinCheck() {
  if (preparedPin_) preparedPin_->cancel();
  preparedPin_.reset();
}

std::optional<int> SecurityController::pinAttemptsRemainingBeforeLockout(
    const std::optional<std::string>& userId) const {
  const auto profile = profileFor(userId);
  if (!profile || !profile->isPinEnabled) return std::nullopt;
  return pinGuard().attemptsRemaining(profile->userId);
}

std::optional<std::chrono::milliseconds> SecurityController::pinEntryLockoutRemaining(
    const std::optional<std::string>& userId) const {
  const auto profile = profileFor(userId);
  if (!profile) return std::nullopt;
  return pinGuard().lockoutRemaining(profile->userId);
}

bool SecurityController::verifyRecoveryCode(const std::string& code, const std::optional<std::string>& userId) {
  auto profile = profileFor(userId);
  // During a recovery lock-out the code is neither checked nor counted, so further tries do not
  // lengthen the wait.
  if (!profile || isRecoveryLocked(*profile) || !hasText(profile->recoveryCodeHash)) return false;
  const CredentialVerifyOutcome outcome = recoveryCodes_->validateRecoveryCodeOutcome(code, *profile->recoveryCodeHash);
  if (!outcome.matched) {
    countWrongRecoveryCode(*profile);
    return false;
  }
  if (outcome.upgradedHash) {
    profile->recoveryCodeHash = outcome.upgradedHash;
    storage_->saveUserProfile(*profile);
  }
  // A match leaves the attempt count, the used flag and the lock alone, so the same code can then
  // be passed to resetPinWithRecoveryCode.
  return true;
}

std::optional<int64_t> SecurityController::getRecoveryLockoutMinutes() const {
  const auto profile = profileFor(std::nullopt);
  if (!profile || !isRecoveryLocked(*profile)) return std::nullopt;
  const int64_t left = clock_.now().microsecondsUntil(*profile->recoveryLockoutUntil);
  // Rounds up, so the last moments still show 1 and not 0: 90 seconds left gives 2 minutes.
  return (left + DateTime::kMicrosPerMinute - 1) / DateTime::kMicrosPerMinute;
}

bool SecurityController::resetPinWithRecoveryCode(const std::string& code, const std::string& newPin,
                                                  const std::optional<std::string>& userId) {
  auto profile = profileFor(userId);
  if (!profile) return false;
  if (profile->recoveryLockoutUntil) {
    if (isRecoveryLocked(*profile)) return false;
    // A lock-out that has run out gives a fresh set of tries here.
    profile->recoveryAttempts = 0;
    profile->recoveryLockoutUntil.reset();
    // Saved at once, so the fresh count holds even if the code below turns out wrong.
    storage_->saveUserProfile(*profile);
  }
  if (!hasText(profile->recoveryCodeHash)) return false;
  const CredentialVerifyOutcome outcome = recoveryCodes_->validateRecoveryCodeOutcome(code, *profile->recoveryCodeHash);
  if (!outcome.matched) {
    countWrongRecoveryCode(*profile);
    return false;
  }
  if (outcome.upgradedHash) profile->recoveryCodeHash = outcome.upgradedHash;
  profile->pinHash = hashPin(newPin);
  // Taken from the PIN itself, so it agrees with what preparePinCheck compares.
  profile->pinLength = static_cast<int64_t>(newPin.size());
  profile->isPinEnabled = true;
  profile->recoveryCodeUsed = true;
  profile->recoveryAttempts = 0;
  profile->recoveryLockoutUntil.reset();
  storage_->saveUserProfile(*profile);
  clearPinGuard(profile->userId);
  setLocked(false);
  return true;
}

// Asks for neither the old PIN nor a recovery code, so the caller must already have established
// the right to reset. It does not fall back to another profile and does not unlock the app.
bool SecurityController::resetPinForUser(const std::string& userId, const std::string& newPin) {
  auto profile = storage_->getUserProfile(userId);
  if (!profile) return false;
  profile->pinHash = hashPin(newPin);
  profile->pinLength = static_cast<int64_t>(newPin.size());
  profile->isPinEnabled = true;
  profile->recoveryAttempts = 0;
  profile->recoveryLockoutUntil.reset();
  profile->recoveryCodeUsed = false;
  storage_->saveUserProfile(*profile);
  clearPinGuard(userId);
  return true;
}

// Expects a finished hash, not the code. A new code also ends a recovery lock-out, while a PIN
// lock-out runs on.
void SecurityController::updateRecoveryCodeHash(const std::string& hash, const std::optional<std::string>& userId) {
  auto profile = profileFor(userId);
  if (!profile) return;
  profile->recoveryCodeHash = hash;
  profile->recoveryCodeCreated = clock_.now();
  profile->recoveryCodeUsed = false;
  profile->recoveryAttempts = 0;
  profile->recoveryLockoutUntil.reset();
  storage_->saveUserProfile(*profile);
}

bool SecurityController::hasRecoveryCode() const {
  const auto profile = profileFor(std::nullopt);
  return profile && hasText(profile->recoveryCodeHash);
}

std::optional<DateTime> SecurityController::getRecoveryCodeCreatedDate() const {
  const auto profile = profileFor(std::nullopt);
  if (!profile) return std::nullopt;
  return profile->recoveryCodeCreated;
}

bool SecurityController::isPinLockedOut(const std::string& userId) const { return pinGuard().isLockedOut(userId); }

void SecurityController::recordFailedPin(const std::string& userId) { pinGuard().recordFailure(userId); }

void SecurityController::clearPinGuard(const std::string& userId) { pinGuard().clear(userId); }

PinAttemptGuard SecurityController::pinGuard() const {
  // Built for each call, which loses nothing since the counts live in the secure store.
  return PinAttemptGuard(*secureStore_, clock_, kPinFailPrefix, kPinLockUntilPrefix);
}

bool SecurityController::isRecoveryLocked(const UserProfile& profile) const {
  // The end itself is no longer locked: at exactly `recoveryLockoutUntil` a code is accepted for
  // checking again.
  return profile.recoveryLockoutUntil && clock_.now().isBefore(*profile.recoveryLockoutUntil);
}

void SecurityController::countWrongRecoveryCode(UserProfile& profile) {
  profile.recoveryAttempts += 1;
  // Starting a lock-out does not reset the count. After it runs out, a wrong code in
  // verifyRecoveryCode therefore locks again at once, whereas resetPinWithRecoveryCode first sets
  // the count to zero.
  if (profile.recoveryAttempts >= kMaxRecoveryAttempts) {
    profile.recoveryLockoutUntil = clock_.now().addSeconds(kRecoveryLockout.count());
  }
  storage_->saveUserProfile(profile);
}

}  // namespace quellix
