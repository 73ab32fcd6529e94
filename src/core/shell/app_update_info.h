#pragma once

#include <string>

namespace quellix {

// What the update server offers, as its manifest says.
struct AppUpdateInfo {
  // The offered version is greater than the running one.
  bool isNewer = false;
  std::string version;
  std::string releaseNotes;
  std::string downloadUrl;
  // The user may not postpone the update.
  bool isMandatory = false;

  bool operator==(const AppUpdateInfo&) const = default;
};

}  // namespace quellix
