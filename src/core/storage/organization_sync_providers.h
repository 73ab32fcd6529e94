#pragma once

#include <functional>
#include <memory>

#include "core/model/organization.h"
#include "core/state/state.h"
#include "core/storage/cloud_client_provider.h"
#include "core/storage/organization_sync_service.h"
#include "core/storage/storage_providers.h"

namespace quellix {

inline const auto organizationRemoteSyncServiceProvider =
    Provider<std::shared_ptr<OrganizationRemoteSyncService>>("organizationRemoteSyncServiceProvider", [](Ref& ref) {
      return std::make_shared<OrganizationRemoteSyncService>(ref.read(supabaseClientProvider));
    });

// What the settings screens call to save a changed organisation: stores it, refreshes every
// reader of the organisation, and, while someone is signed in, starts the upload of its row
// without waiting for it. The function is valid while the container lives.
using UpdateOrganization = std::function<void(Organization)>;

inline const auto updateOrganizationProvider = Provider<UpdateOrganization>(
    "updateOrganizationProvider", [](Ref& ref) -> UpdateOrganization {
      return [ref](Organization org) mutable {
        auto service = ref.read(localStorageServiceProvider);
        service->updateOrganization(org);
        ref.invalidate(organizationProvider);
        const auto& client = ref.read(supabaseClientProvider);
        std::optional<std::string> userId;
        if (client) {
          if (auto session = client->auth().currentSession()) userId = session->user.id;
        }
        if (!userId) return;
        ref.read(organizationRemoteSyncServiceProvider)->syncOrganizationForSignedInUser(org, *userId, service);
      };
    });

}  // namespace quellix
