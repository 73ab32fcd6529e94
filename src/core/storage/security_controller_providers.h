#pragma once

#include <memory>
#include <optional>

#include "core/identity/recovery_code_providers.h"
#include "core/identity/security_controller.h"
#include "core/platform/platform_providers.h"
#include "core/state/state.h"
#include "core/storage/cloud_client_provider.h"
#include "core/storage/local_user_profile_store.h"
#include "core/storage/storage_providers.h"

namespace quellix {

// The application lock. A new controller, locked until its first check, after every database
// open and every change of the signed-in account; watchers are told when the lock state changes.
// Every sign-in state event of the backend client checks the lock state again on the UI thread.
inline const auto securityControllerProvider = ChangeNotifierProvider<SecurityController>(
    "securityControllerProvider", [](Ref& ref) -> std::shared_ptr<SecurityController> {
      const std::shared_ptr<LocalStorageService> storage = ref.watch(localStorageServiceProvider);
      const std::shared_ptr<AuthService> auth = ref.watch(authServiceProvider);
      const std::shared_ptr<RecoveryCodeService> recoveryCodes = ref.watch(recoveryCodeServiceProvider);
      const std::shared_ptr<SecureStore> secureStore = ref.watch(secureStoreProvider);
      const std::shared_ptr<BackendClient> client = ref.watch(supabaseClientProvider);
      Scheduler* scheduler = storage->scheduler();
      auto controller = std::make_shared<SecurityController>(std::make_shared<LocalUserProfileStore>(storage), auth,
                                                             recoveryCodes, secureStore, storage->clock(), scheduler);
      std::weak_ptr<SecurityController> weak = controller;
      auto events = std::make_shared<Subscription>(
          client->auth().onAuthStateChange([weak, scheduler](AuthChangeEvent, const std::optional<Session>&) {
            // The client may report from a worker thread; the controller lives on the UI thread.
            const auto check = [weak] {
              if (auto live = weak.lock()) live->checkLockState();
            };
            if (scheduler) scheduler->post(check);
            else check();
          }));
      ref.onDispose([events] { events->cancel(); });
      return controller;
    });

// Whether the owner's PIN is on. Screens that change the PIN also invalidate it.
inline const auto isPinEnabledProvider = AsyncProvider<bool>("isPinEnabledProvider", [](AsyncRef<bool>& ref) {
  return AsyncValue<bool>(ref.watch(securityControllerProvider)->isPinEnabled());
});

inline const auto hasRecoveryCodeProvider = AsyncProvider<bool>("hasRecoveryCodeProvider", [](AsyncRef<bool>& ref) {
  return AsyncValue<bool>(ref.watch(securityControllerProvider)->hasRecoveryCode());
});

inline const auto recoveryCodeDateProvider = AsyncProvider<std::optional<DateTime>>(
    "recoveryCodeDateProvider", [](AsyncRef<std::optional<DateTime>>& ref) {
      return AsyncValue<std::optional<DateTime>>(ref.watch(securityControllerProvider)->getRecoveryCodeCreatedDate());
    });

}  // namespace quellix
