/*
 * Reads a line's typed texts into numbers at each call, so its figures follow every edit.
 */
#include "core/screens/purchases/purchase_line_entry.h"

#include "core/screens/purchases/purchase_form_numbers.h"

namespace quellix {

double PurchaseLineEntry::quantity() const { return PurchaseFormNumbers::readOrZero(quantityText); }

double PurchaseLineEntry::unitCost() const { return PurchaseFormNumbers::readOrZero(unitCostText); }

std::optional<double> PurchaseLineEntry::taxRate() const { return PurchaseFormNumbers::read(taxRateText); }

double PurchaseLineEntry::lineTaxAmount() const { return alone().taxAmount; }

double PurchaseLineEntry::lineTotal() const { return alone().grandTotal; }

// Uses the same calculation as the whole invoice, with discount 0: 2 at 50.00 taxed at 10 percent
// give 10.00 tax and a total of 110.00.
PurchaseTotals PurchaseLineEntry::alone() const { return PurchaseTotals::of({{quantity(), unitCost(), taxRate()}}, 0); }

// Compares with 0 rather than testing for above 0, so a negative amount counts too.
bool PurchaseLineEntry::holdsAmountWithoutProduct() const { return !product && (quantity() != 0 || unitCost() != 0); }

std::optional<std::string> PurchaseLineEntry::effectiveUnit() const {
  if (unit) return unit;
  if (product) return product->unit;
  return std::nullopt;
}

}  // namespace quellix
