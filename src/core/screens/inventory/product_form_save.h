#pragma once

#include <optional>
#include <string>

#include "core/model/product.h"
#include "core/screens/inventory/product_form.h"

namespace quellix {

class AppLocalizations;
class InventoryService;
class VendorService;

// How a save of the product form ended, and the toast it shows.
struct ProductFormSaveOutcome {
  enum class Kind {
    created,                   // the page closes
    updated,                   // the page closes
    savedWithoutOpeningStock,  // the product is stored, its opening stock is not; the page stays
    failed,                    // nothing of the product was stored; the page stays
  };
  Kind kind = Kind::failed;
  std::string message;
  // The code typed is another product's: the form shows it under the SKU field as well.
  bool skuTaken = false;
  std::optional<Product> product;

  bool closesPage() const { return kind == Kind::created || kind == Kind::updated; }
};

// The writes behind the form's save button, in order: the vendor (found or created by name), the
// product (created, or its form fields written over the stored record), then a new product's
// opening stock. Each is a write of its own; the outcome says how far it came.
class ProductFormSaver {
 public:
  ProductFormSaver(InventoryService& inventory, VendorService& vendors, const AppLocalizations& l10n)
      : inventory_(inventory), vendors_(vendors), l10n_(l10n) {}

  // The form must have passed validation. When the product is stored but its opening stock
  // fails, the form remembers the product, so the next save updates it instead of creating a
  // second one (and records the opening stock then).
  ProductFormSaveOutcome save(ProductForm& form, const std::string& orgId);

 private:
  Product storeProduct(ProductForm& form, const std::string& orgId, const std::optional<std::string>& vendorName);

  InventoryService& inventory_;
  VendorService& vendors_;
  const AppLocalizations& l10n_;
};

// A failure as the screens show it: "Exception: " and the message, or a sentence of our own in
// place of the database's words.
std::string productScreenFailureText(const std::exception& failure);
std::string productScreenFailureText(const std::exception& failure, const AppLocalizations& l10n);

}  // namespace quellix
