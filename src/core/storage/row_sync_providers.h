#pragma once

#include <memory>

#include "core/platform/platform_providers.h"
#include "core/state/state.h"
#include "core/storage/cloud_client_provider.h"
#include "core/storage/row_sync_service.h"
#include "core/storage/storage_providers.h"

namespace quellix {

// Rebuilt whenever the preferences or the database service change (a new database opened).
inline const auto catalogRemoteSyncServiceProvider =
    Provider<std::shared_ptr<CatalogRemoteSyncService>>("catalogRemoteSyncServiceProvider", [](Ref& ref) {
      return std::make_shared<CatalogRemoteSyncService>(ref.watch(sharedPreferencesProvider),
                                                        ref.watch(localStorageServiceProvider),
                                                        ref.read(supabaseClientProvider));
    });

}  // namespace quellix
