/*
 * Builds the world that the PIN and recovery code tests run in: one stored owner, a signed-in user
 * with the same id, and a SecurityController over in-memory stores. Time stands still until a test
 * calls advanceSeconds, which makes lock-outs exact. A test makes its own world, so wrong tries do
 * not carry over.
 */
#pragma once

#include <memory>
#include <string>

#include "core/identity/identity_test_support.h"
#include "core/identity/recovery_code_service.h"
#include "core/identity/security_controller.h"
#include "core/l10n/app_localizations.h"
#include "core/l10n/app_localizations_delegate.h"
#include "core/platform/fake_auth_service.h"
#include "core/platform/memory_secure_store.h"
#include "core/util/clock.h"
#include "core/util/scheduler.h"

namespace quellix::testing {

// The signed-in owner "owner-1" with the PIN 2580 (a cheap hash, so many wrong tries stay fast)
// and the recovery code ABCD-EFGH-JK23, over an unlocked controller on a fixed clock.
struct OwnerPinWorld {
  OwnerPinWorld() {
    AuthUser user;
    user.id = "owner-1";
    user.email = "owner-1@example.com";
    auth = std::make_shared<FakeAuthService>(user);
    UserProfile owner;
    owner.userId = "owner-1";
    owner.name = "Owner";
    owner.pinHash = cheapPinHash("2580");
    owner.isPinEnabled = true;
    owner.pinLength = 4;
    // Hashed without dashes, although the tests type the code with them.
    owner.recoveryCodeHash = cheapRecoveryHash("ABCDEFGHJK23");
    // The profile must be stored before the controller is built over it, so that the controller
    // finds an owner with a PIN.
    profiles->saveUserProfile(owner);
    controller = std::make_unique<SecurityController>(profiles, auth, recoveryCodes, secrets, clock, &scheduler);
    // Runs what building the controller has scheduled, so that a test starts from a settled state.
    scheduler.runPending();
  }
  void advanceSeconds(int64_t seconds) { clock.advanceMicroseconds(seconds * DateTime::kMicrosPerSecond); }

  std::unique_ptr<AppLocalizations> l10n = lookupAppLocalizations("en");
  std::shared_ptr<MemoryUserProfileStore> profiles = std::make_shared<MemoryUserProfileStore>();
  std::shared_ptr<FakeAuthService> auth;
  std::shared_ptr<RecoveryCodeService> recoveryCodes = std::make_shared<RecoveryCodeService>();
  std::shared_ptr<MemorySecureStore> secrets = std::make_shared<MemorySecureStore>();
  FakeClock clock{DateTime::local(2024, 6, 15, 10, 30)};
  ManualScheduler scheduler;
  // Declared last and so destroyed first, while the scheduler, to which it was given a plain
  // pointer, is still alive.
  std::unique_ptr<SecurityController> controller;
};

}  // namespace quellix::testing
