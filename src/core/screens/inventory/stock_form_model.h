#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/model/organization.h"
#include "core/model/product.h"
#include "core/screens/inventory/stock_form_parts.h"
#include "core/util/date_time.h"

namespace quellix {

class AppLocalizations;
class InventoryService;
class ProviderContainer;
namespace db {
class Database;
}

// What the view state of every stock form holds: the services it reaches through the container,
// the product list it loads once, the chosen product, and the loading and saving states.
// Lists are loaded once when the form opens; the stock figures it shows and checks are those of
// that moment.
class StockFormModel {
 public:
  StockFormModel(ProviderContainer& container, const AppLocalizations& l10n);
  virtual ~StockFormModel() = default;
  StockFormModel(const StockFormModel&) = delete;
  StockFormModel& operator=(const StockFormModel&) = delete;

  // The catalogue of a new language; the texts the form builds follow it.
  void setLocalizations(const AppLocalizations& l10n) { l10n_ = &l10n; }
  const AppLocalizations& l10n() const { return *l10n_; }

  // Reads the organisation's lists. Without a stored organisation, or when a list fails to load,
  // the form stays loading.
  void load();
  bool loading() const { return loading_; }
  bool saving() const { return saving_; }

  const std::vector<Product>& products() const { return products_; }
  // The products the product field offers, in order; every loaded product unless a form narrows them.
  virtual const std::vector<Product>& productOptions() const { return products_; }
  const std::optional<Product>& selectedProduct() const { return product_; }
  // Where the chosen product stands among the options; none without one or when it is not offered.
  std::optional<std::size_t> selectedProductOption() const;
  // The second lines of the product field's options: "Stock: … - SKU: …".
  std::vector<std::string> productSubtitles() const;
  // The product field's check, given whether the field holds a choice.
  virtual std::optional<std::string> productError(bool chosen) const;
  // The unit the quantity field shows behind its number: the product's, "pcs" without one.
  std::string quantitySuffix() const;

  std::string money(double amount) const;
  std::string currencySymbol() const;

  // A save, once the fields passed their checks: the form's own refusals, which store nothing and
  // leave the form idle, and then the posting, during which the form is saving. A screen asks
  // for the refusals first so that it shows its busy state only for the posting.
  virtual std::optional<StockFormOutcome> refuseBeforeSave() const = 0;
  // The refusals again (the books may have changed since), then the posting.
  virtual StockFormOutcome commitSave() = 0;

 protected:
  // Loads the lists beyond the products (vendors, customers) for the organisation.
  virtual void loadParties(const std::string& orgId) { (void)orgId; }
  // Takes the loaded products; a form that narrows its options hears of them here.
  virtual void takeProducts(std::vector<Product> products) { products_ = std::move(products); }

  // Runs one posting as a save: refuses with "Organization not found" when the database holds no
  // organisation; `post` returns the success toast's text. A failure becomes the error toast
  // "<errorLabel>: Exception: <sentence>" and keeps every entry.
  StockFormOutcome runSave(const std::string& errorLabel, const std::function<std::string(const Organization&)>& post);

  std::optional<Organization> organization() const;
  InventoryService& inventory() const;
  db::Database& database() const;
  DateTime now() const;

  ProviderContainer& container_;
  const AppLocalizations* l10n_;
  std::vector<Product> products_;
  std::optional<Product> product_;
  bool loading_ = true;
  bool saving_ = false;
};

}  // namespace quellix
