#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/inventory/import/import_row_result.h"

namespace quellix {

// The outcome of a preview or an import. When `error` is set the whole file failed: the counts
// are 0, `rows` is empty and nothing was imported.
struct ExcelImportResult {
  // Data rows in the sheet (the rows after the header).
  int64_t totalRows = 0;
  // Preview: rows that yield a product. Import: products created or updated.
  int64_t validRows = 0;
  // Rows not valid (preview) or not imported (import), duplicates left out not counted.
  int64_t invalidRows = 0;
  // Rows left out because their SKU already exists and the handling is `skip`.
  int64_t skippedRows = 0;
  std::vector<ImportRowResult> rows;
  std::optional<std::string> error;

  // The screens' names for the counts.
  int64_t validCount() const { return validRows; }
  int64_t invalidCount() const { return invalidRows; }
  int64_t skippedCount() const { return skippedRows; }

  bool failed() const { return error.has_value(); }

  // The rows that are not valid, in sheet order.
  std::vector<ImportRowResult> errors() const {
    std::vector<ImportRowResult> out;
    for (const ImportRowResult& row : rows) {
      if (!row.isValid) out.push_back(row);
    }
    return out;
  }

  static ExcelImportResult failure(std::string message) {
    ExcelImportResult result;
    result.error = std::move(message);
    return result;
  }
};

}  // namespace quellix
