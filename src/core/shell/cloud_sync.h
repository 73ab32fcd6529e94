#pragma once

#include <exception>
#include <functional>
#include <string>
#include <vector>

#include "core/storage/row_sync_service.h"

namespace quellix {

class AppLocalizations;
class ProviderContainer;

using CloudSyncDone =
    std::function<void(std::exception_ptr, const std::vector<CatalogRemoteSyncService::PullNotice>& notices)>;

// The top bar's cloud sync: the catalogue pushed and pulled, then the whole database uploaded
// as a cloud backup, then the organisation and the inventory summary reloaded. Stops at the
// first failure, which `done` receives (nobody signed in: "Cannot sync: no signed-in user."),
// else what the catalogue's pull did with the product rows it could not simply store.
// The container must outlive the sync.
void runCloudSync(ProviderContainer& container, CloudSyncDone done);

// What a finished sync tells: "Data successfully synced!", then a sentence naming each product
// the pull merged with its copy from the cloud, or left as it was, or kept aside.
std::string cloudSyncDoneText(const AppLocalizations& l10n,
                              const std::vector<CatalogRemoteSyncService::PullNotice>& notices);

// The text of a sync failure as the error toast shows it: an error raised with a message reads
// "Exception: " and the message.
std::string cloudSyncErrorText(std::exception_ptr error);

}  // namespace quellix
