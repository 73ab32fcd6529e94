#pragma once

#include <optional>
#include <string>

#include "core/util/json.h"

namespace quellix {

// One entry of a storage listing. A folder has no id and no times.
struct StorageObject {
  std::string name;  // relative to the listed folder
  std::optional<std::string> id;
  std::optional<std::string> createdAt;
  std::optional<std::string> updatedAt;
  std::optional<std::string> lastAccessedAt;
  Json metadata;  // size, mimetype, ... as the storage sends them; null for a folder

  bool isFolder() const { return !id.has_value(); }
};

}  // namespace quellix
