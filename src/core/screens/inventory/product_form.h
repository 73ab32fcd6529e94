#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/model/product.h"
#include "core/model/vendor.h"

namespace quellix {

class AppLocalizations;

// The messages under the product form's fields; none where the field passes.
struct ProductFormErrors {
  std::optional<std::string> name;
  std::optional<std::string> sku;
  std::optional<std::string> sellingPrice;
  std::optional<std::string> costPrice;
  std::optional<std::string> unit;
  std::optional<std::string> conversionFactor;
  std::optional<std::string> minOrderQty;
  std::optional<std::string> lowStockAlert;
  std::optional<std::string> expiryAlertDays;
  std::optional<std::string> openingQuantity;
  std::optional<std::string> openingUnitCost;

  bool any() const {
    return name || sku || sellingPrice || costPrice || unit || conversionFactor || minOrderQty || lowStockAlert ||
           expiryAlertDays || openingQuantity || openingUnitCost;
  }
};

// What the add/edit product screen holds: the texts of its fields, its switches and the rules
// between them. Create mode exactly when no product was given; the mode never changes, except
// that a product created by an earlier save of this form is updated from then on.
class ProductForm {
 public:
  explicit ProductForm(std::optional<Product> edited = std::nullopt);

  // The field texts, in the order of the page.
  std::string name;
  std::string sku;
  std::string description;
  std::string sellingPrice;
  std::string costPrice;
  std::string taxRate;
  std::string hsnCode;
  std::string unit = "pcs";
  std::string secondaryUnit;
  std::string conversionFactor = "1.0";
  std::string minOrderQty = "1.0";
  std::string lowStockAlert = "10.0";
  std::string shelfLocation;
  std::string expiryAlertDays = "30";
  std::string openingQuantity;
  std::string openingUnitCost;
  std::string brand;
  std::string vendor;

  std::optional<int64_t> categoryId;
  bool perishable = false;
  bool active = true;
  bool addOpeningStock = false;

  bool isCreateMode() const { return !edited_.has_value(); }
  const std::optional<Product>& editedProduct() const { return edited_; }
  // The product an earlier save of this form created, when its opening stock then failed.
  std::optional<int64_t> createdProductId() const { return createdId_; }
  void rememberCreatedProduct(int64_t id) { createdId_ = id; }

  // Every field's rule at once, as on a save.
  ProductFormErrors validate(const AppLocalizations& l10n) const;

  // Typing in the cost price: while the opening stock is ticked (create mode) the opening unit
  // cost follows it.
  void setCostPrice(std::string text);
  // Choosing a unit from the secondary-unit menu (not typing one): a factor still at "1.0" is
  // emptied so that the real factor must be typed.
  void chooseSecondaryUnit(std::string chosen);
  // Fills the fields from a picked name suggestion. In create mode the SKU becomes a fresh
  // suggestion made from `nowMillis`; the opening-stock fields stay.
  void fillFrom(const Product& picked, int64_t nowMillis);

  // The form's fields written over `product` (the numbers parsed as on a save); `vendorName` is
  // the stored vendor's name, none for no vendor. Fields the form does not show stay as they are.
  void applyTo(Product& product, const std::optional<std::string>& vendorName) const;

  // The opening stock a create-mode save records: none when unticked or not above 0.
  struct OpeningStock {
    double quantity = 0;
    double unitCost = 0;
  };
  std::optional<OpeningStock> openingStock() const;

  // The nine fixed units, then the organisation's own, without repeats.
  static std::vector<std::string> unitChoices(const std::vector<std::string>& customUnits);
  // Up to five products whose name holds the typed text (ignoring case); none for a blank text.
  static std::vector<Product> nameSuggestions(const std::vector<Product>& products, std::string_view typed);
  // The vendor names that hold the typed text (ignoring case); none for an empty text.
  static std::vector<std::string> vendorSuggestions(const std::vector<Vendor>& vendors, std::string_view typed);
  // "SKU-" and the millisecond time from its sixth digit on.
  static std::string suggestedSku(int64_t nowMillis);
  // Keeps the leading digits with at most one decimal point (the tax rate field).
  static std::string decimalPrefix(std::string_view text);

 private:
  std::optional<Product> edited_;
  std::optional<int64_t> createdId_;
};

// A stored number as the form shows it: its shortest decimal text, whole numbers with ".0".
std::string productFormNumberText(double value);

// A stored price as the form shows it: in cents ("425.00") as every money field writes it, with
// the further decimals a price may carry ("12.3456") kept rather than rounded away.
std::string productFormPriceText(double value);

// A decimal typed into a form field, blanks around it ignored; none when it does not read as a
// finite number.
std::optional<double> parseProductFormDecimal(std::string_view text);
// A whole number (optional sign and digits only), blanks around it ignored.
std::optional<int64_t> parseProductFormWholeNumber(std::string_view text);

// Fields an edit writes: those whose value the form changed from the product it opened with.
// Everything else keeps the value stored now, which a sale or another screen may have changed
// while the form was open.
void applyEditedProductFields(const Product& opened, const Product& edited, Product& stored);

}  // namespace quellix
