#include "core/shell/update_settings.h"

namespace quellix {

std::string UpdateSettings::manifestAddress() const {
  if (!manifestUrl.empty()) return manifestUrl;
  std::string server = updateServer;
  while (!server.empty() && server.back() == '/') server.pop_back();
  return server + kManifestPath;
}

UpdateSettings UpdateSettings::ofThisBuild() {
  UpdateSettings settings;
#ifdef QUELLIX_UPDATE_MANIFEST_URL
  settings.manifestUrl = QUELLIX_UPDATE_MANIFEST_URL;
#endif
#ifdef QUELLIX_UPDATE_SERVER
  if (sizeof(QUELLIX_UPDATE_SERVER) > 1) settings.updateServer = QUELLIX_UPDATE_SERVER;
#endif
  return settings;
}

}  // namespace quellix
