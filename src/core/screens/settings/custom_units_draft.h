#pragma once

#include <string>
#include <vector>

namespace quellix {

class LocalStorageService;

// The custom units dialog's working list: a copy of the organisation's units, stored only on
// "Save" and dropped on "Cancel".
class CustomUnitsDraft {
 public:
  explicit CustomUnitsDraft(std::vector<std::string> units) : units_(std::move(units)) {}

  // Appends the trimmed text; false (nothing added, the field keeps its text) when it is blank or
  // already listed exactly as typed; "sack" and "Sack" are two units.
  bool add(const std::string& text);
  void remove(const std::string& unit);
  const std::vector<std::string>& units() const { return units_; }

 private:
  std::vector<std::string> units_;
};

// Replaces the organisation's custom units with `units`. The organisation is read again inside
// the write transaction and only its units change, so a counter or setting stored meanwhile
// keeps its value. Throws quellix::Error when there is no organisation; nothing is stored then.
void saveCustomUnits(LocalStorageService& storage, const std::vector<std::string>& units);

}  // namespace quellix
