#pragma once

#include <memory>

#include "core/identity/backend_auth_service.h"
#include "core/navigation/url_scheme_provider.h"
#include "core/platform/platform_providers.h"
#include "core/state/provider.h"
#include "core/state/runtime_providers.h"
#include "core/storage/cloud_client_provider.h"

namespace quellix {

// The account operations of the sign-in screens: the program's AuthService, which start-up makes
// over the application's backend client (else one made here over that client).
inline const auto backendAuthServiceProvider =
    Provider<std::shared_ptr<BackendAuthService>>("backendAuthServiceProvider", [](Ref& ref) {
      if (auto account = std::dynamic_pointer_cast<BackendAuthService>(ref.watch(authServiceProvider))) return account;
      return std::make_shared<BackendAuthService>(ref.watch(supabaseClientProvider), ref.watch(appUrlSchemeProvider),
                                                  ref.watch(schedulerProvider).get());
    });

}  // namespace quellix
