#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/inventory/batch_selection.h"
#include "core/model/product.h"

namespace quellix {

// One line of the point-of-sale cart: a product in one of its units, drawn automatically
// (FIFO or weighted average at the sale) or from picked batches.
struct CartItem {
  std::string id;
  Product product;
  double quantity = 0;  // in `unit`
  std::optional<std::vector<BatchSelection>> selectedBatches;
  bool isAutoBatch = true;
  std::string unit;

  // The selling price of one `unit`.
  double unitPrice() const;
  double total() const { return unitPrice() * quantity; }
  // Base units in one `unit`.
  double baseFactor() const;
  double baseQuantity() const { return quantity * baseFactor(); }

  // Same product, unit and kind of line; for picked lines also the same set of batches.
  bool matches(const Product& other, const std::string& otherUnit,
               const std::optional<std::vector<BatchSelection>>& picks, bool autoBatch) const;

  CartItem copyWith(std::optional<std::vector<BatchSelection>> picks, std::optional<double> newQuantity) const;
};

}  // namespace quellix
