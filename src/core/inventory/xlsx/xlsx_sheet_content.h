#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace quellix {

// What XlsxWriter puts into a one-sheet workbook.
struct XlsxSheetContent {
  struct ColumnWidth {
    uint16_t column = 0;  // zero-based
    double width = 8.43;  // in characters, as spreadsheets measure it
  };
  struct RowStyle {
    bool bold = false;
    std::optional<uint32_t> background;  // 0xRRGGBB
  };
  struct Row {
    // Text is written as text even when it looks like a number; numbers as numbers.
    std::vector<std::variant<std::string, double>> cells;
    RowStyle style;
  };

  std::string name = "Sheet1";
  std::vector<ColumnWidth> columnWidths;
  std::vector<Row> rows;
};

}  // namespace quellix
