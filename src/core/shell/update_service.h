#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/backend/http_transport.h"
#include "core/shell/app_update_info.h"
#include "core/shell/update_settings.h"
#include "core/util/json.h"
#include "core/util/scheduler.h"

namespace quellix {

// Whether a decoded manifest is authentic. No signing scheme exists yet, so no manifest is:
// until one does, no update is ever offered.
bool verifyUpdateManifestSignature(const Json& manifest);

// Asks the update server's version manifest whether a newer release exists. Holds no state.
class UpdateService {
 public:
  using ManifestVerifier = std::function<bool(const Json& manifest)>;

  UpdateService(std::shared_ptr<HttpTransport> transport, std::string runningVersion, UpdateSettings settings,
                ManifestVerifier verifier = verifyUpdateManifestSignature);

  // The manifest's offer (also when it is not newer: see `isNewer`), or none when anything
  // failed or the manifest is not authentic. Never throws; each failure logs one line. Blocks
  // on the network: call it off the UI thread.
  std::optional<AppUpdateInfo> checkForUpdates() const;
  // The same on the scheduler's worker; `done` runs on the UI thread.
  void checkForUpdatesInBackground(Scheduler& scheduler, std::function<void(std::optional<AppUpdateInfo>)> done) const;

  const std::string& manifestAddress() const { return address_; }

 private:
  std::shared_ptr<HttpTransport> transport_;
  std::string runningVersion_;
  std::string address_;
  ManifestVerifier verifier_;
};

}  // namespace quellix
