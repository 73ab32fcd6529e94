/*
 * Edits a list of unit names in memory and, in a separate function, writes such a list to the
 * organisation. The draft itself never touches storage.
 */
#include "core/screens/settings/custom_units_draft.h"

#include <algorithm>

#include "core/model/organization.h"
#include "core/screens/settings/settings_text.h"
#include "core/storage/local_storage_service.h"
#include "core/util/error.h"

namespace quellix {

bool CustomUnitsDraft::add(const std::string& text) {
  std::string unit = trimmedSettingsText(text);
  // The comparison uses the trimmed text, so with "box" listed, " box " is refused.
  if (unit.empty() || std::find(units_.begin(), units_.end(), unit) != units_.end()) return false;
  units_.push_back(std::move(unit));
  return true;
}

void CustomUnitsDraft::remove(const std::string& unit) {
  // std::remove only moves the kept entries forward; erase then cuts off the rest. A unit that is
  // not listed changes nothing.
  units_.erase(std::remove(units_.begin(), units_.end(), unit), units_.end());
}

void saveCustomUnits(LocalStorageService& storage, const std::vector<std::string>& units) {
  db::Database& database = storage.database();
  database.write([&] {
    auto organizations = database.collection<Organization>();
    // The first organisation found is the one that is changed.
    std::optional<Organization> organization = organizations.filter().findFirst();
    if (!organization) throw Error("No organization found.");
    organization->customUnits = units;
    organizations.put(*organization);
  });
}

}  // namespace quellix
