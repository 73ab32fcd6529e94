#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/model/product.h"

namespace quellix {

// The outcome of one data row of an import workbook.
struct ImportRowResult {
  // The row's number in the sheet, the header being row 1.
  int64_t rowNumber = 0;
  // The row yields a product (preview) or was imported (import).
  bool isValid = false;
  // The product built from the row; after an import, the stored one.
  std::optional<Product> product;
  std::optional<double> openingQty;
  // The unit cost of the opening stock: the row's cost price.
  std::optional<double> openingCost;
  std::optional<std::string> error;
  std::vector<std::string> warnings;
};

}  // namespace quellix
