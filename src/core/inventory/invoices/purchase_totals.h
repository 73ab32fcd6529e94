#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace quellix {

// What one purchase line brings to the invoice's figures.
struct PurchaseLineAmounts {
  double quantity = 0;
  double unitCost = 0;
  std::optional<double> taxRate;  // percent; none or not above 0 is untaxed
};

// The whole cents a purchase posts for the figures stored on its invoice: "Inventory" is debited
// with the taxable amount, "Tax Receivable" with the tax when it is above 0, and the payments
// and the vendor together are credited with the total.
struct PurchasePostedCents {
  int64_t inventory = 0;
  int64_t tax = 0;

  int64_t total() const { return inventory + tax; }
  // Fails, as money::toCents does, for a figure that cannot be counted in cents.
  static PurchasePostedCents of(double taxableAmount, double taxAmount);
};

// The figures of a purchase invoice, each rounded to whole cents where it is computed, so that
// what the form shows, what the invoice stores and what the purchase posts are the same cents:
// a fully paid purchase leaves nothing payable and the vendor is owed exactly the shown total.
// The invoice discount is spread over the lines in proportion to their value before each line is
// taxed at its own rate; the invoice's tax is the sum of the lines' taxes.
struct PurchaseTotals {
  std::vector<double> lineValues;  // quantity × unit cost
  std::vector<double> lineTaxes;   // on the line's discounted value
  double subtotal = 0;             // the sum of the line values
  double discount = 0;
  double taxableAmount = 0;
  double taxAmount = 0;
  double grandTotal = 0;  // what the purchase posts for the taxable amount and the tax

  // Amounts too large to count in cents stay as computed; the purchase then refuses them.
  static PurchaseTotals of(const std::vector<PurchaseLineAmounts>& lines, double discount);
};

}  // namespace quellix
