#include "core/inventory/invoices/purchase_totals.h"

#include "core/util/money.h"

namespace quellix {

PurchasePostedCents PurchasePostedCents::of(double taxableAmount, double taxAmount) {
  PurchasePostedCents cents;
  cents.inventory = money::toCents(taxableAmount);
  cents.tax = taxAmount > 0 ? money::toCents(taxAmount) : 0;
  return cents;
}

PurchaseTotals PurchaseTotals::of(const std::vector<PurchaseLineAmounts>& lines, double discount) {
  PurchaseTotals totals;
  double subtotal = 0;
  for (const PurchaseLineAmounts& line : lines) {
    totals.lineValues.push_back(money::roundToCents(line.quantity * line.unitCost));
    subtotal += totals.lineValues.back();
  }
  // Summed cents can carry a double's binary dust; rounding again gives the cents they are.
  totals.subtotal = money::roundToCents(subtotal);
  totals.discount = money::roundToCents(discount);
  totals.taxableAmount = money::roundToCents(totals.subtotal - totals.discount);

  const double ratio = totals.subtotal > 0 ? totals.taxableAmount / totals.subtotal : 0;
  double tax = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::optional<double>& rate = lines[i].taxRate;
    const double lineTax = rate && *rate > 0 ? money::roundToCents(totals.lineValues[i] * ratio * *rate / 100) : 0.0;
    totals.lineTaxes.push_back(lineTax);
    tax += lineTax;
  }
  totals.taxAmount = money::roundToCents(tax);

  if (money::countable(totals.taxableAmount) && money::countable(totals.taxAmount)) {
    totals.grandTotal = money::fromCents(PurchasePostedCents::of(totals.taxableAmount, totals.taxAmount).total());
  } else {
    totals.grandTotal = totals.taxableAmount + (totals.taxAmount > 0 ? totals.taxAmount : 0);
  }
  return totals;
}

}  // namespace quellix
