#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/inventory/invoices/purchase_totals.h"
#include "core/model/product.h"
#include "core/util/date_time.h"

namespace quellix {

// One editable line of the purchase invoice form: the texts as typed and what was picked.
struct PurchaseLineEntry {
  uint64_t key = 0;  // stays with the line while others come and go (the widget's identity)
  std::optional<Product> product;
  std::optional<std::string> unit;  // none: the product's base unit
  std::string quantityText;
  std::string unitCostText;
  std::string taxRateText;
  std::string batchText;
  std::optional<DateTime> manufacturingDate;
  std::optional<DateTime> expiryDate;

  double quantity() const;
  double unitCost() const;
  // None when the text is no number.
  std::optional<double> taxRate() const;
  // The tax on the line before the invoice discount, in cents: 0 without a rate above 0.
  double lineTaxAmount() const;
  // The line's value and that tax, in cents.
  double lineTotal() const;
  // A line without a product that still carries a quantity or a cost the user typed.
  bool holdsAmountWithoutProduct() const;
  // The unit the line counts in: the chosen one, else the product's base unit.
  std::optional<std::string> effectiveUnit() const;

 private:
  // The line's figures as an invoice of its own, without the invoice discount.
  PurchaseTotals alone() const;
};

}  // namespace quellix
