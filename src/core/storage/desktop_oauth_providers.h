#pragma once

#include <memory>

#include "core/identity/desktop_oauth_service.h"
#include "core/identity/loopback_providers.h"
#include "core/identity/recovery_email_service.h"
#include "core/state/provider.h"
#include "core/state/runtime_providers.h"
#include "core/storage/cloud_client_provider.h"

namespace quellix {

// The browser sign-in and recovery-link listener over the application's backend client.
inline const auto desktopOAuthServiceProvider =
    Provider<std::shared_ptr<DesktopOAuthService>>("desktopOAuthServiceProvider", [](Ref& ref) {
      return std::make_shared<DesktopOAuthService>(
          ref.watch(supabaseClientProvider), ref.watch(pendingEmailRecoveryCsrfProvider), ref.watch(schedulerProvider),
          ref.watch(openUrlInBrowserProvider), ref.watch(rootNavigatorProvider));
    });

inline const auto recoveryEmailServiceProvider =
    Provider<std::shared_ptr<RecoveryEmailService>>("recoveryEmailServiceProvider", [](Ref& ref) {
      return std::make_shared<RecoveryEmailService>(ref.watch(supabaseClientProvider),
                                                    ref.watch(pendingEmailRecoveryCsrfProvider),
                                                    ref.watch(desktopOAuthServiceProvider));
    });

}  // namespace quellix
