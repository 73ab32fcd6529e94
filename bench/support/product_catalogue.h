#pragma once

#include <string>

#include "core/inventory/xlsx/product_import_template.h"
#include "core/inventory/xlsx/xlsx_sheet_content.h"

namespace quellix::bench {

// The import template's header, then `products` rows filled in the way users do: names and codes
// as text, prices, quantities and barcodes as numbers; `vendors` distinct vendor names.
inline XlsxSheetContent productCatalogue(int products, int vendors) {
  XlsxSheetContent content = ProductImportTemplate::content();
  content.rows.resize(1);
  const char* units[] = {"pcs", "kg", "box", "ltr"};
  const char* categories[] = {"Electronics", "Grocery", "Stationery", "Hardware", "Clothing"};
  for (int i = 0; i < products; ++i) {
    const std::string n = std::to_string(i + 1);
    XlsxSheetContent::Row row;
    row.cells = {std::string("Product ") + n,
                 std::string("SKU-") + n,
                 std::string(units[i % 4]),
                 100.0 + i * 1.25,
                 130.0 + i * 1.5,
                 static_cast<double>(i % 50),
                 std::string("Vendor ") + std::to_string(i % vendors),
                 std::string(categories[i % 5]),
                 std::string("Brand ") + std::to_string(i % 25),
                 8901234500000.0 + i,
                 5.0,
                 0.0,
                 13.0,
                 std::string("8471"),
                 std::string(i % 3 == 0 ? "box" : ""),
                 i % 3 == 0 ? 12.0 : 1.0,
                 std::string("A product for the benchmark, number ") + n};
    content.rows.push_back(std::move(row));
  }
  return content;
}

}  // namespace quellix::bench
