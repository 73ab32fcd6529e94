/*
 * Builds a signed-in owner with a PIN and a recovery code for the lock screen tests. The profile
 * is saved first and the controller is created over it, so the controller starts out locked for
 * that owner. Profiles, secrets and clock are in memory and open to the tests, which change them
 * directly and watch the controller respond.
 */
#pragma once

#include <memory>
#include <string>

#include "core/identity/identity_test_support.h"
#include "core/identity/recovery_code_service.h"
#include "core/identity/security_controller.h"
#include "core/l10n/app_localizations_delegate.h"
#include "core/platform/fake_auth_service.h"
#include "core/platform/memory_secure_store.h"
#include "core/util/clock.h"

namespace quellix::testing {

// The signed-in owner "owner-1" with the PIN 2580 and the recovery code ABCD-EFGH-JK23, behind
// the real lock controller over profiles in memory.
struct LockedOwner {
  LockedOwner() {
    UserProfile owner;
    owner.userId = "owner-1";
    owner.name = "Owner";
    owner.pinHash = cheapPinHash("2580");
    owner.isPinEnabled = true;
    // Stored beside the hash, so it has to be changed together with the PIN above.
    owner.pinLength = 4;
    // The code is hashed without its dashes, while tests enter it with them and also in lower
    // case; both forms must lead to the same hash.
    owner.recoveryCodeHash = cheapRecoveryHash("ABCDEFGHJK23");
    profiles->saveUserProfile(owner);
    security = std::make_shared<SecurityController>(profiles, auth, codes, secrets, clock, nullptr);
  }
  static AuthUser ownerAccount() {
    AuthUser user;
    user.id = "owner-1";
    user.email = "owner@example.com";
    return user;
  }
  // Reads the profile anew on each call, so it shows what the controller has saved since.
  UserProfile profile() const { return *profiles->getUserProfile("owner-1"); }
  void advanceSeconds(int64_t seconds) { clock.advanceMicroseconds(seconds * DateTime::kMicrosPerSecond); }

  std::shared_ptr<MemoryUserProfileStore> profiles = std::make_shared<MemoryUserProfileStore>();
  std::shared_ptr<FakeAuthService> auth = std::make_shared<FakeAuthService>(ownerAccount());
  std::shared_ptr<MemorySecureStore> secrets = std::make_shared<MemorySecureStore>();
  std::shared_ptr<RecoveryCodeService> codes = std::make_shared<RecoveryCodeService>();
  FakeClock clock{DateTime::local(2026, 3, 5, 9, 15)};
  // Empty until the constructor body fills it, because the profile has to be saved first. Tests
  // may put another controller here.
  std::shared_ptr<SecurityController> security;
  std::unique_ptr<AppLocalizations> l10n = lookupAppLocalizations("en");
};

}  // namespace quellix::testing
