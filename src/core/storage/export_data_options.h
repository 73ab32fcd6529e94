#pragma once

#include <optional>
#include <string>

namespace quellix {

// The named arguments of LocalStorageService::exportData.
struct ExportDataOptions {
  // The owner written into the backup; none means the user the database was opened for.
  std::optional<std::string> userId;
  // Writes the encrypted envelope instead of the plain document.
  bool encryptOnDisk = false;
};

}  // namespace quellix
