#include "core/screens/admin_settings/tax_settings_form.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "core/screens/admin_settings/blank_trim.h"

namespace quellix {

std::optional<double> typedDecimal(const std::string& raw) {
  const std::string text = trimAdminBlanks(raw);
  size_t at = 0;
  if (at < text.size() && (text[at] == '-' || text[at] == '+')) ++at;
  bool digits = false;
  bool point = false;
  for (size_t i = at; i < text.size(); ++i) {
    if (text[i] >= '0' && text[i] <= '9') {
      digits = true;
    } else if (text[i] == '.' && !point) {
      point = true;
    } else {
      return std::nullopt;
    }
  }
  if (!digits) return std::nullopt;
  return std::strtod(text.c_str(), nullptr);
}

const std::vector<std::string>& TaxSettingsForm::labels() {
  static const std::vector<std::string> kLabels = {"VAT", "GST", "Sales Tax", "Custom"};
  return kLabels;
}

TaxSettingsForm::TaxSettingsForm(const Organization& organization) {
  enableTax = organization.enableTax;
  if (organization.defaultTaxRate) {
    char text[64];
    std::snprintf(text, sizeof text, "%.1f", *organization.defaultTaxRate);
    rateText = text;
  }
  numberText = organization.taxNumber.value_or("");
  const auto& known = labels();
  taxLabel = std::find(known.begin(), known.end(), organization.taxLabel) != known.end() ? organization.taxLabel : "VAT";
}

std::optional<double> TaxSettingsForm::rate() const { return typedDecimal(rateText); }

bool TaxSettingsForm::rateOutOfRange() const {
  const std::optional<double> value = rate();
  return value && (*value < 0 || *value > 100);
}

std::string TaxSettingsForm::previewTaxLabel() const {
  return taxLabel + " (" + (rateText.empty() ? std::string("0") : rateText) + "%)";
}

TaxPreview TaxSettingsForm::preview() const {
  TaxPreview result;
  result.tax = rate().value_or(0) / 100.0 * result.subtotal;
  result.total = result.subtotal + result.tax;
  return result;
}

void TaxSettingsForm::applyTo(Organization& organization) const {
  organization.enableTax = enableTax;
  organization.defaultTaxRate = rate();
  organization.taxLabel = taxLabel;
  const std::string number = trimAdminBlanks(numberText);
  organization.taxNumber = number.empty() ? std::nullopt : std::optional<std::string>(number);
}

}  // namespace quellix
