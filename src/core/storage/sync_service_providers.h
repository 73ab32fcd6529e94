#pragma once

#include <memory>

#include "core/platform/platform_providers.h"
#include "core/state/state.h"
#include "core/storage/cloud_client_provider.h"
#include "core/storage/cloud_storage_providers.h"
#include "core/storage/cloud_upload_status.h"
#include "core/storage/connectivity_service.h"
#include "core/storage/storage_providers.h"
#include "core/storage/sync_service.h"

namespace quellix {

// Lives as long as the program, across the databases it opens: the top bar's sync button shows
// what it holds.
inline const auto cloudUploadStatusProvider = Provider<std::shared_ptr<CloudUploadStatus>>(
    "cloudUploadStatusProvider", [](Ref&) { return std::make_shared<CloudUploadStatus>(); });

// Rebuilt whenever the database service opens another database: the new instance starts with an
// empty job queue and no remembered times, while jobs of the former one run to their end.
inline const auto syncServiceProvider = Provider<std::shared_ptr<SyncService>>("syncServiceProvider", [](Ref& ref) {
  auto connectivity = std::make_shared<ConnectivityService>(ref.read(connectivityProvider));
  return std::make_shared<SyncService>(ref.watch(localStorageServiceProvider), ref.watch(cloudStorageServiceProvider),
                                       std::move(connectivity), ref.read(supabaseClientProvider),
                                       ref.read(cloudUploadStatusProvider));
});

}  // namespace quellix
