#pragma once

#include <memory>

#include "core/platform/platform_providers.h"
#include "core/state/runtime_providers.h"
#include "core/state/state.h"
#include "core/storage/cloud_client_provider.h"
#include "core/storage/cloud_storage_service.h"

namespace quellix {

// One cloud-snapshot service over the application-wide client; it watches nothing.
inline const auto cloudStorageServiceProvider =
    Provider<std::shared_ptr<CloudStorageService>>("cloudStorageServiceProvider", [](Ref& ref) {
      return std::make_shared<CloudStorageService>(ref.read(supabaseClientProvider), ref.read(clockProvider),
                                                   ref.read(foldersProvider)->tempFolder());
    });

}  // namespace quellix
