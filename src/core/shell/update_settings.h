#pragma once

#include <string>

namespace quellix {

// Where the version manifest is published. Both values are fixed when the program is built
// (QUELLIX_UPDATE_MANIFEST_URL and QUELLIX_UPDATE_SERVER); the manifest address wins when set.
struct UpdateSettings {
  static constexpr const char* kDefaultUpdateServer = "https://updates.quellixledger.com";
  static constexpr const char* kManifestPath = "/setup/version.json";

  std::string manifestUrl;
  std::string updateServer = kDefaultUpdateServer;

  // The manifest address, else the manifest path on the update server.
  std::string manifestAddress() const;
  // The values this build was made with.
  static UpdateSettings ofThisBuild();
};

}  // namespace quellix
