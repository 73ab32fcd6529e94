#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quellix {

// A cell's place on a sheet, within the largest sheet spreadsheets allow
// (16,384 columns, A to XFD, and 1,048,576 rows).
struct ExcelCellReference {
  static constexpr uint32_t kMaxColumns = 16'384;
  static constexpr uint32_t kMaxRows = 1'048'576;

  uint32_t column = 0;  // zero-based: A is 0
  uint32_t row = 1;     // one-based, as the sheet numbers it

  // "B3" -> column 1, row 3. None for anything else, places beyond the limits included.
  static std::optional<ExcelCellReference> parse(std::string_view text);
  // Column letters: 0 -> "A", 26 -> "AA".
  static std::string columnName(uint32_t column);
  std::string name() const { return columnName(column) + std::to_string(row); }
};

}  // namespace quellix
