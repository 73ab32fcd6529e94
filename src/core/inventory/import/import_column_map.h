#pragma once

#include <array>
#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/inventory/import/import_field.h"
#include "core/inventory/xlsx/xlsx_cell.h"

namespace quellix {

// Which column (zero-based) holds each field, recognised from a workbook's header row.
class ImportColumnMap {
 public:
  // Each header cell with a value, trimmed and lower-cased, belongs to the field one of whose
  // aliases it equals; else to the first field one of whose aliases it contains; else to none.
  // A later column recognised for the same field takes its place.
  static ImportColumnMap fromHeaderRow(const std::vector<XlsxCell>& cells);

  std::optional<size_t> column(ImportField field) const { return columns_[static_cast<size_t>(field)]; }
  bool has(ImportField field) const { return column(field).has_value(); }
  void set(ImportField field, size_t column) { columns_[static_cast<size_t>(field)] = column; }

  // Field key to column, for the fields recognised.
  std::map<std::string, size_t> byKey() const;

 private:
  std::array<std::optional<size_t>, kImportFieldCount> columns_{};
};

}  // namespace quellix
