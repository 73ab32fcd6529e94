/*
 * Gives the stock form tests a database with one organisation and short helpers to fill it.
 * Products, opening stock and invoices go through the same services that the forms use, so stock
 * and batches change as they would in the program. Storage comes first, the provider container is
 * built over it, and the services are read from the container. A test usually adds a product,
 * stocks it, and then works with the freshly read product.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "core/accounting/accounting_providers.h"
#include "core/inventory/inventory_providers.h"
#include "core/inventory/inventory_service.h"
#include "core/inventory/invoices/invoice_providers.h"
#include "core/inventory/invoices/invoice_service.h"
#include "core/l10n/app_localizations.h"
#include "core/l10n/app_localizations_delegate.h"
#include "core/model/invoice.h"
#include "core/model/stock_entry.h"
#include "core/platform/fake_auth_service.h"
#include "core/platform/platform_providers.h"
#include "core/state/provider_container.h"
#include "core/screens/inventory/stock_form_model.h"
#include "core/storage/storage_providers.h"
#include "support/storage_fixture.h"

namespace quellix::testing {

// A signed-in owner's organisation with its chart of accounts, the program's providers over it,
// and the English catalogue: what a stock form's view state is built on.
class StockFormsTest : public ::testing::Test {
 protected:
  // The overrides put the test's storage and a fake sign-in service under the providers; the other
  // providers are resolved from these. Both must be in place before the first read, which happens
  // in the constructor body.
  StockFormsTest()
      : container_({localStorageServiceProvider.overrideWithValue(storage_.servicePtr()),
                    authServiceProvider.overrideWithValue(std::make_shared<FakeAuthService>())}) {
    // The accounts are seeded before a test body runs, so invoices and stock movements find them
    // there.
    container_.read(accountingServiceProvider)->seedDefaultAccounts(orgId());
  }

  const std::string& orgId() const { return storage_.orgId(); }
  db::Database& db() { return storage_.db(); }
  // The container owns the service, so the reference must not be kept beyond the fixture.
  InventoryService& inventory() { return *container_.read(inventoryServiceProvider); }
  InvoiceService& invoices() { return *container_.read(invoiceServiceProvider); }
  const AppLocalizations& l10n() const { return *l10n_; }

  // The SKU is made from the name, so "Tea" gets "SKU-Tea"; give products in one test different
  // names to keep their SKUs apart. The returned product is the one to use afterwards, as it comes
  // from the service and not from the local fields.
  Product addProduct(const std::string& name, double costPrice, double sellingPrice = 0) {
    Product p;
    p.orgId = orgId();
    p.name = name;
    p.sku = "SKU-" + name;
    p.costPrice = costPrice;
    p.sellingPrice = sellingPrice;
    return inventory().createProduct(p);
  }
  // Opening stock of `quantity` base units at `unitCost`, as a batch.
  Product stock(const Product& p, double quantity, double unitCost) {
    // The product passed in is not changed. The result is read again from the database after the
    // stock was recorded, so later steps should use that one.
    OpeningStockRequest request;
    request.orgId = orgId();
    request.productId = p.id;
    request.quantity = quantity;
    request.unitCost = unitCost;
    inventory().recordOpeningStock(request);
    return product(p.id);
  }
  // The result of the lookup is dereferenced unchecked, so the id must belong to a stored product.
  Product product(int64_t id) { return *db().collection<Product>().get(id); }
  // Where the product stands among the form's product options.
  static std::size_t optionOf(const StockFormModel& form, int64_t productId) {
    const auto& options = form.productOptions();
    for (std::size_t i = 0; i < options.size(); ++i) {
      if (options[i].id == productId) return i;
    }
    // ADD_FAILURE marks the test as failed but lets it run on, which a function returning a value
    // needs, since FAIL and ASSERT can only return void. The 0 after it is merely a way out: the
    // test continues with the first option.
    ADD_FAILURE() << "product " << productId << " not offered";
    return 0;
  }
  int64_t stockEntryCount() { return db().collection<StockEntry>().count(); }

  // A walk-in sale paid in cash, numbered `number`.
  Invoice sell(const Product& p, double quantity, double price, const std::string& number) {
    // The invoice total and the cash payment are both quantity times price, so nothing stays
    // unpaid: 3 at 50 gives a total of 150 and one cash allocation of 150.
    Invoice invoice = paidDocument(InvoiceType::sale, "walkin", "Walk-in Customer", number, quantity * price);
    return invoices().createSaleInvoice(invoice, {lineOf(p, quantity, price)}, std::nullopt,
                                        {PaymentAllocation{PaymentMethod::cash, quantity * price, std::nullopt}});
  }
  // A cash purchase invoice numbered `number`.
  Invoice buy(const Product& p, double quantity, double rate, const std::string& number) {
    Invoice invoice = paidDocument(InvoiceType::purchase, "none", "Cash Purchase", number, quantity * rate);
    return invoices().createPurchaseInvoice(invoice, {lineOf(p, quantity, rate)},
                                            std::vector<PaymentAllocation>{{PaymentMethod::cash, quantity * rate, {}}});
  }

  // The order of these members matters: the container is built from storage_, so storage_ must be
  // declared before it, and it is then also destroyed after it.
  StorageFixture storage_;
  ProviderContainer container_;
  std::unique_ptr<AppLocalizations> l10n_ = lookupAppLocalizations("en");

 private:
  Invoice paidDocument(InvoiceType type, const char* partyType, const char* partyName, const std::string& number,
                       double total) {
    Invoice invoice;
    invoice.orgId = orgId();
    invoice.invoiceNumber = number;
    invoice.type = type;
    invoice.status = InvoiceStatus::paid;
    invoice.partyType = partyType;
    invoice.partyName = partyName;
    invoice.date = storage_.clock().now();
    // Without tax or discount these amounts are all the same, and paidAmount equal to grandTotal
    // agrees with the paid status set above.
    invoice.subtotal = invoice.taxableAmount = invoice.grandTotal = invoice.paidAmount = total;
    return invoice;
  }
  static InvoiceLine lineOf(const Product& p, double quantity, double rate) {
    InvoiceLine line;
    line.productId = p.id;
    line.productName = p.name;
    line.quantity = quantity;
    line.unit = p.unit;
    // The line is sold in the product's own unit, so the transaction quantity and price equal the
    // base ones and no conversion takes part.
    line.transactionUnit = p.unit;
    line.transactionQuantity = quantity;
    line.transactionUnitPrice = rate;
    line.rate = rate;
    line.lineTotal = quantity * rate;
    return line;
  }
};

}  // namespace quellix::testing
