#pragma once

#include <memory>

#include "core/identity/team_member_service.h"
#include "core/platform/platform_providers.h"
#include "core/state/provider.h"
#include "core/storage/storage_providers.h"

namespace quellix {

// A new service over each database the database service opens.
inline const auto teamMemberServiceProvider =
    Provider<std::shared_ptr<TeamMemberService>>("teamMemberServiceProvider", [](Ref& ref) {
      const auto storage = ref.watch(localStorageServiceProvider);
      return std::make_shared<TeamMemberService>(storage->database(), storage->clock(), ref.watch(secureStoreProvider));
    });

}  // namespace quellix
