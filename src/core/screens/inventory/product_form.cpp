/*
 * Converts between a stored product and the texts a user edits, and holds the rules that decide
 * whether those texts may be saved. The constructor and fillFrom turn a product into texts,
 * validate judges the texts, and applyTo and openingStock parse them again with the same helpers.
 * Those last two replace unreadable numbers by defaults without reporting them, so validate has to
 * run first. applyEditedProductFields then carries just the user's changes onto the record stored
 * now.
 */
#include "core/screens/inventory/product_form.h"

#include <charconv>
#include <cmath>
#include <string>

#include "core/l10n/app_localizations.h"
#include "core/util/case_fold.h"
#include "core/util/money.h"
#include "core/util/number_text.h"

namespace quellix {

namespace {

// The result is a view into the caller's characters, so it must not outlive them; text made only
// of blanks gives an empty view.
std::string_view trimmedFormText(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r\n\f\v");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t\r\n\f\v");
  return text.substr(first, last - first + 1);
}

// Blank text becomes none, so an optional product field is either absent or holds visible text.
std::optional<std::string> optionalFormText(std::string_view text) {
  const std::string_view trimmed = trimmedFormText(text);
  if (trimmed.empty()) return std::nullopt;
  return std::string(trimmed);
}

std::string productFormRequired(const AppLocalizations& l10n) { return std::string(l10n.requiredField()); }

// A number field that may stay empty (it then takes its default): letters are refused, and
// figures below zero too where `negativeRefused`.
std::optional<std::string> optionalNumberProblem(const std::string& text, const AppLocalizations& l10n,
                                                 bool negativeRefused) {
  // Blank is tested before parsing because the parser also answers none for it, and an allowed
  // empty field would then be reported as an invalid number.
  if (trimmedFormText(text).empty()) return std::nullopt;
  const std::optional<double> number = parseProductFormDecimal(text);
  if (!number) return std::string(l10n.invalidNumber());
  if (negativeRefused && *number < 0) return std::string(l10n.mustNotBeNegative());
  return std::nullopt;
}

// Built once on first use and shared; unitChoices copies the list before adding to it.
const std::vector<std::string>& fixedProductUnits() {
  static const std::vector<std::string> units{"pcs", "kg", "g", "litre", "ml", "metre", "box", "dozen", "pack"};
  return units;
}

}  // namespace

std::string productFormNumberText(double value) { return shortestDoubleText(value); }

std::string productFormPriceText(double value) {
  // Two decimals are used only if the trip through cents gives back the same value: 425 returns as
  // 425 and shows "425.00", while 12.3456 does not survive it and keeps its digits. The countable
  // test comes first, so toCents is not called for values it rejects.
  if (money::countable(value) && money::fromCents(money::toCents(value)) == value) return fixedDoubleText(value, 2);
  return shortestDoubleText(value);
}

std::optional<double> parseProductFormDecimal(std::string_view text) {
  std::string_view trimmed = trimmedFormText(text);
  // std::from_chars does not accept a leading plus, so it is removed here; "+5" reads as 5 and a
  // lone "+" as none.
  if (!trimmed.empty() && trimmed.front() == '+') trimmed.remove_prefix(1);
  if (trimmed.empty()) return std::nullopt;
  // Only plain decimals with an optional exponent: no "inf", "nan" or hexadecimal forms.
  for (char c : trimmed) {
    if (!((c >= '0' && c <= '9') || c == '.' || c == '-' || c == 'e' || c == 'E' || c == '+')) return std::nullopt;
  }
  double value = 0;
  const auto [end, error] = std::from_chars(trimmed.data(), trimmed.data() + trimmed.size(), value);
  // The end test refuses text that is only partly a number: "1.2.3" passes the character check,
  // but parsing stops at the second point. A value out of range, such as "1e999", comes back as an
  // error.
  if (error != std::errc() || end != trimmed.data() + trimmed.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

std::optional<int64_t> parseProductFormWholeNumber(std::string_view text) {
  std::string_view trimmed = trimmedFormText(text);
  if (!trimmed.empty() && trimmed.front() == '+') trimmed.remove_prefix(1);
  if (trimmed.empty()) return std::nullopt;
  int64_t value = 0;
  const auto [end, error] = std::from_chars(trimmed.data(), trimmed.data() + trimmed.size(), value);
  // "2.5" stops at the point and is refused rather than cut to 2; figures beyond the int64_t range
  // fail through the error code.
  if (error != std::errc() || end != trimmed.data() + trimmed.size()) return std::nullopt;
  return value;
}

ProductForm::ProductForm(std::optional<Product> edited) : edited_(std::move(edited)) {
  if (!edited_) return;
  const Product& p = *edited_;
  name = p.name;
  sku = p.sku;
  description = p.description.value_or("");
  // A zero price opens as an empty field. applyTo reads an empty price as 0 again, so leaving it
  // alone does not look like a change to applyEditedProductFields.
  sellingPrice = p.sellingPrice == 0 ? "" : productFormPriceText(p.sellingPrice);
  costPrice = p.costPrice == 0 ? "" : productFormPriceText(p.costPrice);
  taxRate = p.taxRate ? productFormNumberText(*p.taxRate) : "";
  hsnCode = p.hsnCode.value_or("");
  unit = p.unit;
  secondaryUnit = p.secondaryUnit.value_or("");
  // A product without a factor shows "1.0"; applyTo still stores none as long as the secondary
  // unit is blank.
  conversionFactor = productFormNumberText(p.conversionFactor.value_or(1.0));
  minOrderQty = productFormNumberText(p.minOrderQty);
  lowStockAlert = productFormNumberText(p.lowStockAlert);
  shelfLocation = p.shelfLocation.value_or("");
  expiryAlertDays = std::to_string(p.expiryAlertDays);
  brand = p.brand.value_or("");
  vendor = p.vendor.value_or("");
  categoryId = p.categoryId;
  perishable = p.isPerishable;
  active = p.isActive;
}

ProductFormErrors ProductForm::validate(const AppLocalizations& l10n) const {
  ProductFormErrors errors;
  if (trimmedFormText(name).empty()) errors.name = productFormRequired(l10n);
  // A SKU of blanks would be stored empty, and a second one would clash with it.
  if (trimmedFormText(sku).empty()) errors.sku = productFormRequired(l10n);
  // The price parsed in the next condition stays in scope for the branch after it, which is
  // reached only when the price holds a value.
  if (sellingPrice.empty()) {
    errors.sellingPrice = productFormRequired(l10n);
  } else if (const std::optional<double> price = parseProductFormDecimal(sellingPrice); !price) {
    errors.sellingPrice = std::string(l10n.invalidNumber());
  } else if (*price < 0) {
    errors.sellingPrice = std::string(l10n.mustNotBeNegative());
  }
  // A price or cost below zero is a typing slip: stored, it would sell at a credit to the buyer
  // or value the stock below nothing. A cost that is not a number would be stored as 0, and the
  // stock valued at nothing, without a word: the field may stay empty, but not hold letters.
  errors.costPrice = optionalNumberProblem(costPrice, l10n, true);
  if (trimmedFormText(unit).empty()) errors.unit = productFormRequired(l10n);
  // The factor matters only beside a secondary unit, and applyTo drops it otherwise, so a leftover
  // factor text does not block the save. An empty factor is reported as required; "0", "-2" and
  // "abc" share the greater-than-zero message.
  if (!trimmedFormText(secondaryUnit).empty()) {
    const std::optional<double> factor = parseProductFormDecimal(conversionFactor);
    if (trimmedFormText(conversionFactor).empty()) {
      errors.conversionFactor = productFormRequired(l10n);
    } else if (!factor || *factor <= 0) {
      errors.conversionFactor = std::string(l10n.mustBeGreaterThanZero());
    }
  }
  // Letters here would be put back to the field's default unseen.
  errors.minOrderQty = optionalNumberProblem(minOrderQty, l10n, false);
  errors.lowStockAlert = optionalNumberProblem(lowStockAlert, l10n, false);
  // Hidden days need no check: for a product that is not perishable, applyTo stores 0 whatever the
  // text holds.
  if (perishable) {
    const std::optional<int64_t> days = parseProductFormWholeNumber(expiryAlertDays);
    if (trimmedFormText(expiryAlertDays).empty()) {
      errors.expiryAlertDays = productFormRequired(l10n);
    } else if (!days || *days < 0) {
      errors.expiryAlertDays = std::string(l10n.validPositiveNumber());
    }
  }
  if (isCreateMode() && addOpeningStock) {
    // A ticked opening stock that would record nothing is refused rather than dropped silently.
    const std::optional<double> quantity = parseProductFormDecimal(openingQuantity);
    if (openingQuantity.empty()) {
      errors.openingQuantity = productFormRequired(l10n);
    } else if (!quantity || *quantity <= 0) {
      errors.openingQuantity = std::string(l10n.mustBeGreaterThanZero());
    }
    // An empty unit cost passes because openingStock falls back to the cost price.
    errors.openingUnitCost = optionalNumberProblem(openingUnitCost, l10n, true);
  }
  return errors;
}

void ProductForm::setCostPrice(std::string text) {
  costPrice = std::move(text);
  // The whole text is copied, so an opening unit cost typed earlier is overwritten by the next
  // change of the cost price. Assigning costPrice directly bypasses this link.
  if (isCreateMode() && addOpeningStock) openingUnitCost = costPrice;
}

void ProductForm::chooseSecondaryUnit(std::string chosen) {
  secondaryUnit = std::move(chosen);
  // The comparison is on the text, so only the untouched default is emptied; a typed "1" stays.
  // Once emptied, validate asks for a factor while a secondary unit is set.
  if (conversionFactor == "1.0") conversionFactor.clear();
}

// Overwrites what was typed in these fields, even with empty text where the picked product has no
// value. The edited product is not touched, so the form stays in its mode and a save does not
// write to the picked product.
void ProductForm::fillFrom(const Product& picked, int64_t nowMillis) {
  name = picked.name;
  description = picked.description.value_or("");
  brand = picked.brand.value_or("");
  vendor = picked.vendor.value_or("");
  shelfLocation = picked.shelfLocation.value_or("");
  hsnCode = picked.hsnCode.value_or("");
  secondaryUnit = picked.secondaryUnit.value_or("");
  categoryId = picked.categoryId;
  sellingPrice = productFormPriceText(picked.sellingPrice);
  costPrice = productFormPriceText(picked.costPrice);
  minOrderQty = productFormNumberText(picked.minOrderQty);
  lowStockAlert = productFormNumberText(picked.lowStockAlert);
  unit = picked.unit;
  conversionFactor = productFormNumberText(picked.conversionFactor.value_or(1.0));
  taxRate = picked.taxRate ? productFormNumberText(*picked.taxRate) : "";
  perishable = picked.isPerishable;
  expiryAlertDays = std::to_string(picked.expiryAlertDays);
  active = picked.isActive;
  // An edited product keeps its own SKU; copying the picked one would make two products claim the
  // same code.
  if (isCreateMode()) sku = suggestedSku(nowMillis);
}

// The vendor comes from the argument and not from the form's own text, since the caller has
// already resolved it to a stored name. Product fields not assigned here, such as the id, pass
// through unchanged, which lets the same method serve new and existing records.
void ProductForm::applyTo(Product& product, const std::optional<std::string>& vendorName) const {
  const std::optional<std::string> secondary = optionalFormText(secondaryUnit);
  product.name = std::string(trimmedFormText(name));
  product.sku = std::string(trimmedFormText(sku));
  product.description = optionalFormText(description);
  product.sellingPrice = parseProductFormDecimal(sellingPrice).value_or(0);
  product.costPrice = parseProductFormDecimal(costPrice).value_or(0);
  product.taxRate = parseProductFormDecimal(taxRate);
  product.hsnCode = optionalFormText(hsnCode);
  product.unit = std::string(trimmedFormText(unit));
  product.secondaryUnit = secondary;
  // Tied to the trimmed secondary unit: clearing that unit also removes a factor stored before.
  product.conversionFactor = secondary ? parseProductFormDecimal(conversionFactor) : std::nullopt;
  // The fallbacks 1 and 10 equal the form's initial texts, so emptying either field means its
  // default and not zero.
  product.minOrderQty = parseProductFormDecimal(minOrderQty).value_or(1);
  product.lowStockAlert = parseProductFormDecimal(lowStockAlert).value_or(10);
  product.shelfLocation = optionalFormText(shelfLocation);
  product.expiryAlertDays = perishable ? parseProductFormWholeNumber(expiryAlertDays).value_or(0) : 0;
  product.brand = optionalFormText(brand);
  product.vendor = vendorName;
  product.categoryId = categoryId;
  product.isPerishable = perishable;
  product.isActive = active;
}

std::optional<ProductForm::OpeningStock> ProductForm::openingStock() const {
  if (!isCreateMode() || !addOpeningStock) return std::nullopt;
  const double quantity = parseProductFormDecimal(openingQuantity).value_or(0);
  if (quantity <= 0) return std::nullopt;
  const std::optional<double> cost = parseProductFormDecimal(openingUnitCost);
  // With quantity "5", an empty unit cost and a cost price of "12.5", the result is 5 at 12.5. A
  // typed "0" is a readable cost and stays 0, which is why the test is on presence and not on the
  // value.
  return OpeningStock{quantity, cost ? *cost : parseProductFormDecimal(costPrice).value_or(0)};
}

std::vector<std::string> ProductForm::unitChoices(const std::vector<std::string>& customUnits) {
  std::vector<std::string> units = fixedProductUnits();
  for (const std::string& custom : customUnits) {
    bool repeated = false;
    // The scan covers the units added so far, so a repeat within the custom list is dropped as
    // well. The match is exact: "kg" is skipped, "KG" is added.
    for (const std::string& unit : units) repeated = repeated || unit == custom;
    if (!repeated) units.push_back(custom);
  }
  return units;
}

std::vector<Product> ProductForm::nameSuggestions(const std::vector<Product>& products, std::string_view typed) {
  std::vector<Product> out;
  if (trimmedFormText(typed).empty()) return out;
  for (const Product& product : products) {
    // Stops at the first five matches in the order given; there is no ranking.
    if (out.size() == 5) break;
    if (containsIgnoringCase(product.name, typed)) out.push_back(product);
  }
  return out;
}

std::vector<std::string> ProductForm::vendorSuggestions(const std::vector<Vendor>& vendors, std::string_view typed) {
  std::vector<std::string> out;
  if (typed.empty()) return out;
  for (const Vendor& vendor : vendors) {
    if (containsIgnoringCase(vendor.name, typed)) out.push_back(vendor.name);
  }
  return out;
}

std::string ProductForm::suggestedSku(int64_t nowMillis) {
  const std::string digits = std::to_string(nowMillis);
  // 1700000012345 gives "SKU-00012345". A number of five digits or fewer is kept whole, so the
  // suffix is not empty.
  return "SKU-" + (digits.size() > 5 ? digits.substr(5) : digits);
}

// Stops at the first character that does not fit instead of skipping it: "12.5.3" gives "12.5",
// "18%" gives "18" and "-5" gives an empty text.
std::string ProductForm::decimalPrefix(std::string_view text) {
  std::string out;
  bool point = false;
  for (char c : text) {
    if (c >= '0' && c <= '9') {
      out.push_back(c);
    } else if (c == '.' && !point) {
      point = true;
      out.push_back(c);
    } else {
      break;
    }
  }
  return out;
}

// Compares the two form-side versions and writes to the third. If the price was 10 on opening and
// is still 10 in the form, a stored price of 12 stays; if the form says 11, 11 replaces it. A new
// product field that the form edits needs a line here, or its edits are lost on update.
void applyEditedProductFields(const Product& opened, const Product& edited, Product& stored) {
  // Generic because the fields differ in type. For optional fields, going from a value to none
  // counts as a change, so clearing a text clears the stored field.
  const auto take = [](const auto& before, const auto& after, auto& target) {
    if (!(before == after)) target = after;
  };
  take(opened.name, edited.name, stored.name);
  take(opened.sku, edited.sku, stored.sku);
  take(opened.description, edited.description, stored.description);
  take(opened.sellingPrice, edited.sellingPrice, stored.sellingPrice);
  take(opened.costPrice, edited.costPrice, stored.costPrice);
  take(opened.taxRate, edited.taxRate, stored.taxRate);
  take(opened.hsnCode, edited.hsnCode, stored.hsnCode);
  take(opened.unit, edited.unit, stored.unit);
  take(opened.secondaryUnit, edited.secondaryUnit, stored.secondaryUnit);
  take(opened.conversionFactor, edited.conversionFactor, stored.conversionFactor);
  take(opened.minOrderQty, edited.minOrderQty, stored.minOrderQty);
  take(opened.lowStockAlert, edited.lowStockAlert, stored.lowStockAlert);
  take(opened.shelfLocation, edited.shelfLocation, stored.shelfLocation);
  take(opened.expiryAlertDays, edited.expiryAlertDays, stored.expiryAlertDays);
  take(opened.brand, edited.brand, stored.brand);
  take(opened.vendor, edited.vendor, stored.vendor);
  take(opened.categoryId, edited.categoryId, stored.categoryId);
  take(opened.isPerishable, edited.isPerishable, stored.isPerishable);
  take(opened.isActive, edited.isActive, stored.isActive);
}

}  // namespace quellix
