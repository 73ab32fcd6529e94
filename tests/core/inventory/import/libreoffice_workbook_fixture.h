#pragma once

#include <string_view>

namespace quellix::testing {

// fixtures/products_libreoffice.xlsx: fixtures/products.csv saved as a workbook by LibreOffice
// Calc, which stores the numbers of the file (prices, quantities, the barcode, the HSN code) as
// number cells, where the program's own template holds text.
std::string_view libreOfficeProductsWorkbook();

}  // namespace quellix::testing
