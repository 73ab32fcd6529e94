#include "app/shell/app_services.h"

#include "app/theme/display_preference_providers.h"
#include "core/identity/backend_auth_service.h"
#include "core/identity/loopback_providers.h"
#include "core/navigation/app_router_provider.h"
#include "core/navigation/url_scheme_provider.h"
#include "core/platform/platform_providers.h"
#include "core/shell/notification_providers.h"
#include "core/shell/update_providers.h"
#include "core/state/runtime_providers.h"
#include "core/storage/cloud_client_provider.h"
#include "core/storage/storage_providers.h"

namespace quellix::app {

std::vector<Override> appContainerOverrides(const AppServices& services) {
  return {
      schedulerProvider.overrideWithValue(services.scheduler),
      clockProvider.overrideWithValue(services.clock),
      foldersProvider.overrideWithValue(services.folders),
      fileSystemProvider.overrideWithValue(services.fileSystem),
      sharedPreferencesProvider.overrideWithValue(services.preferences),
      secureStoreProvider.overrideWithValue(services.secureStore),
      connectivityProvider.overrideWithValue(services.connectivity),
      supabaseClientProvider.overrideWithValue(services.client),
      authServiceProvider.overrideWithValue(std::shared_ptr<AuthService>(services.auth)),
      localStorageServiceProvider.overrideWithValue(services.storage),
      notificationServiceProvider.overrideWithValue(services.notifications),
      launchAtStartupProvider.overrideWithValue(services.launchAtStartup),
      openUrlInBrowserProvider.overrideWithValue(services.openUrlInBrowser),
      appVersionProvider.overrideWithValue(services.appVersion),
      appUrlSchemeProvider.overrideWithValue(services.urlScheme),
      rootNavigatorFromAppRouter(),
  };
}

}  // namespace quellix::app
