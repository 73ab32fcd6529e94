/*
 * Matches header texts to product fields by their aliases and records the column of each match;
 * headers that match nothing are ignored.
 */
#include "core/inventory/import/import_column_map.h"

#include "core/inventory/import/import_cell_text.h"

namespace quellix {

namespace {

std::optional<ImportField> fieldOfHeader(const std::string& header) {
  // Exact matches are tried across all fields first. "supplier name" equals a vendor alias but
  // also contains "name", so a single combined pass would take it for the product name.
  for (const ImportFieldInfo& info : importFields()) {
    for (std::string_view alias : info.aliases) {
      if (header == alias) return info.field;
    }
  }
  // Lets decorated headers match: "tax rate (%)" contains "tax rate".
  for (const ImportFieldInfo& info : importFields()) {
    for (std::string_view alias : info.aliases) {
      if (header.find(alias) != std::string::npos) return info.field;
    }
  }
  return std::nullopt;
}

}  // namespace

ImportColumnMap ImportColumnMap::fromHeaderRow(const std::vector<XlsxCell>& cells) {
  ImportColumnMap map;
  for (size_t column = 0; column < cells.size(); ++column) {
    if (!cells[column].hasValue()) continue;
    if (const std::optional<ImportField> field = fieldOfHeader(importHeaderText(cells[column].text))) {
      map.set(*field, column);
    }
  }
  return map;
}

std::map<std::string, size_t> ImportColumnMap::byKey() const {
  std::map<std::string, size_t> out;
  for (const ImportFieldInfo& info : importFields()) {
    if (const auto at = column(info.field)) out.emplace(std::string(info.key), *at);
  }
  return out;
}

}  // namespace quellix
