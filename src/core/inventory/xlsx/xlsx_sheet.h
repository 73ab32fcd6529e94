#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "core/inventory/xlsx/xlsx_cell.h"

namespace quellix {

// The cells of one sheet. `rows[0]` is the sheet's row 1. Rows and cells the file leaves out
// are empty; each row ends at its last cell with a value, and the sheet at its last row with
// one, so a row of formatting alone does not count.
struct XlsxSheet {
  std::string name;
  // The workbook counts dates from 1904-01-01 instead of 1900-01-01.
  bool date1904 = false;
  std::vector<std::vector<XlsxCell>> rows;

  // The cell at a zero-based row and column; an empty cell when the sheet does not reach it.
  const XlsxCell& cell(size_t row, size_t column) const {
    static const XlsxCell kEmpty;
    if (row >= rows.size() || column >= rows[row].size()) return kEmpty;
    return rows[row][column];
  }
};

}  // namespace quellix
