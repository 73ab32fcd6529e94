#pragma once

#include "core/inventory/import/duplicate_handling.h"

namespace quellix {

// The options of one import, fixed for its duration. The defaults are the ones an import
// starts with.
struct ImportConfig {
  DuplicateHandling duplicateHandling = DuplicateHandling::skip;
  // Create a category named in a row when the organisation has none of that name.
  bool createMissingCategories = true;
  // Record a row's opening quantity as opening stock.
  bool importOpeningStock = true;

  bool operator==(const ImportConfig&) const = default;
};

}  // namespace quellix
