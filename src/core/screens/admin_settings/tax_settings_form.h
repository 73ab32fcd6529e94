#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/model/organization.h"

namespace quellix {

// The worked example under the tax fields: the tax on 1,000 at the typed rate.
struct TaxPreview {
  double subtotal = 1000;
  double tax = 0;
  double total = 1000;
};

// The tax card of the financial settings: switch, label, default rate and registration number,
// taken once from the organisation and saved as those four fields only.
class TaxSettingsForm {
 public:
  static const std::vector<std::string>& labels();  // "VAT", "GST", "Sales Tax", "Custom"

  explicit TaxSettingsForm(const Organization& organization);

  bool enableTax = false;
  std::string taxLabel = "VAT";
  std::string rateText;
  std::string numberText;

  // The rate field as a decimal number; none when empty or unreadable.
  std::optional<double> rate() const;
  // Whether the rate reads as a number outside 0 to 100 (warned about, still saved as typed).
  bool rateOutOfRange() const;
  // "VAT (13%)": the label and the rate as typed, "0" when the field is empty.
  std::string previewTaxLabel() const;
  TaxPreview preview() const;

  void applyTo(Organization& organization) const;
};

// A decimal number typed by a person: optional sign, digits with at most one point, nothing
// else around them ("13", "13.5", ".5"); none otherwise.
std::optional<double> typedDecimal(const std::string& text);

}  // namespace quellix
