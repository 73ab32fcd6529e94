#pragma once

#include <exception>
#include <functional>
#include <string>

namespace quellix {

class ProviderContainer;

// The top bar's cloud sync: the catalogue pushed and pulled, then the whole database uploaded
// as a cloud backup, then the organisation and the inventory summary reloaded. Stops at the
// first failure, which `done` receives (nobody signed in: "Cannot sync: no signed-in user.").
// The container must outlive the sync.
void runCloudSync(ProviderContainer& container, std::function<void(std::exception_ptr)> done);

// The text of a sync failure as the error toast shows it: an error raised with a message reads
// "Exception: " and the message.
std::string cloudSyncErrorText(std::exception_ptr error);

}  // namespace quellix
