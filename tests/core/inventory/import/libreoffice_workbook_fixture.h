#pragma once

#include <string_view>

namespace quellix::testing {

// Two products as CSV: the template's example, and a row with a blank SKU, a cost written
// "1,200" and fractions.
std::string_view libreOfficeProductsCsv();

// fixtures/products_libreoffice.xlsx: that CSV saved as a workbook by LibreOffice Calc, which
// stores the numbers (prices, quantities, the barcode, the HSN code) as number cells, where the
// program's own template holds text.
std::string_view libreOfficeProductsWorkbook();

}  // namespace quellix::testing
