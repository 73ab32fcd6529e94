/*
 * Runs one save of the product form as separate steps: a check that the SKU is free, the vendor,
 * the product, then the opening stock. An exception in the first three returns the default kind,
 * failed, with no product. An exception in the last keeps the product in the outcome and its id in
 * the form, which steers the next save to an update.
 */
#include "core/screens/inventory/product_form_save.h"
#include "core/screens/pos/shown_failure_text.h"

#include <exception>

#include "core/db/errors.h"
#include "core/inventory/inventory_service.h"
#include "core/inventory/stock_requests.h"
#include "core/inventory/vendor_service.h"
#include "core/l10n/app_localizations.h"

namespace quellix {

namespace {

std::string trimmedText(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

}  // namespace

std::string productScreenFailureText(const std::exception& failure) { return "Exception: " + shownFailureText(failure); }

std::string productScreenFailureText(const std::exception& failure, const AppLocalizations& l10n) {
  return "Exception: " + shownFailureText(failure, l10n);
}

Product ProductFormSaver::storeProduct(ProductForm& form, const std::string& orgId,
                                       const std::optional<std::string>& vendorName) {
  if (const std::optional<Product>& opened = form.editedProduct()) {
    Product edited = *opened;
    // Applied to a copy, so the opened version stays intact as the baseline for the comparison
    // below.
    form.applyTo(edited, vendorName);
    return inventory_.updateProductFields(opened->id, [&](Product& stored) {
      applyEditedProductFields(*opened, edited, stored);
    });
  }
  if (const std::optional<int64_t> created = form.createdProductId()) {
    // There is no opened version to compare with here, so all the form's fields are written.
    return inventory_.updateProductFields(*created, [&](Product& stored) { form.applyTo(stored, vendorName); });
  }
  Product product;
  product.orgId = orgId;
  form.applyTo(product, vendorName);
  return inventory_.createProduct(std::move(product));
}

ProductFormSaveOutcome ProductFormSaver::save(ProductForm& form, const std::string& orgId) {
  ProductFormSaveOutcome outcome;
  // Declared outside the try block because the opening stock step needs its id and unit.
  Product stored;
  try {
    // A code another product has is refused before anything is stored (a new vendor included).
    const std::string sku = trimmedText(form.sku);
    std::optional<int64_t> own = form.createdProductId();
    if (const std::optional<Product>& opened = form.editedProduct()) own = opened->id;
    // For a new product own is empty and differs from any id, so any holder of the code blocks the
    // save; a product finding itself does not.
    if (const std::optional<Product> other = inventory_.getProductBySku(orgId, sku); other && other->id != own) {
      outcome.skuTaken = true;
      outcome.message = l10n_.errorSavingChanges("Exception: " + l10n_.productSkuTaken(sku));
      return outcome;
    }
    std::optional<std::string> vendorName;
    const std::string typedVendor = trimmedText(form.vendor);
    // An existing vendor's stored name wins over the letter case typed.
    if (!typedVendor.empty()) vendorName = vendors_.getOrCreateVendor(orgId, typedVendor).name;
    stored = storeProduct(form, orgId, vendorName);
  } catch (const std::exception& failure) {
    outcome.message = l10n_.errorSavingChanges(productScreenFailureText(failure, l10n_));
    return outcome;
  }
  outcome.product = stored;
  // Still true on a retry after rememberCreatedProduct, since only the edited product decides the
  // mode; the opening stock is therefore attempted again and the outcome reads created.
  const bool created = form.isCreateMode();
  if (const std::optional<ProductForm::OpeningStock> opening = form.openingStock()) {
    try {
      OpeningStockRequest request;
      request.orgId = orgId;
      request.productId = stored.id;
      request.quantity = opening->quantity;
      request.unitCost = opening->unitCost;
      request.transactionUnit = stored.unit;
      request.notes = std::string(l10n_.initialOpeningStock());
      inventory_.recordOpeningStock(request);
    } catch (const std::exception& failure) {
      // Without this id the next save would take the create path again.
      form.rememberCreatedProduct(stored.id);
      outcome.kind = ProductFormSaveOutcome::Kind::savedWithoutOpeningStock;
      outcome.message = l10n_.productSavedWithoutOpeningStock(productScreenFailureText(failure, l10n_));
      return outcome;
    }
  }
  outcome.kind = created ? ProductFormSaveOutcome::Kind::created : ProductFormSaveOutcome::Kind::updated;
  outcome.message = std::string(created ? l10n_.productCreatedSuccess() : l10n_.productUpdatedSuccess());
  return outcome;
}

}  // namespace quellix
