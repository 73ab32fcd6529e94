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
#include "core/storage/storage_providers.h"
#include "support/storage_fixture.h"

namespace quellix::testing {

// A signed-in owner's organisation with its chart of accounts, the program's providers over it,
// and the English catalogue: what a stock form's view state is built on.
class StockFormsTest : public ::testing::Test {
 protected:
  StockFormsTest()
      : container_({localStorageServiceProvider.overrideWithValue(storage_.servicePtr()),
                    authServiceProvider.overrideWithValue(std::make_shared<FakeAuthService>())}) {
    container_.read(accountingServiceProvider)->seedDefaultAccounts(orgId());
  }

  const std::string& orgId() const { return storage_.orgId(); }
  db::Database& db() { return storage_.db(); }
  InventoryService& inventory() { return *container_.read(inventoryServiceProvider); }
  InvoiceService& invoices() { return *container_.read(invoiceServiceProvider); }
  const AppLocalizations& l10n() const { return *l10n_; }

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
    OpeningStockRequest request;
    request.orgId = orgId();
    request.productId = p.id;
    request.quantity = quantity;
    request.unitCost = unitCost;
    inventory().recordOpeningStock(request);
    return product(p.id);
  }
  Product product(int64_t id) { return *db().collection<Product>().get(id); }
  int64_t stockEntryCount() { return db().collection<StockEntry>().count(); }

  // A walk-in sale paid in cash, numbered `number`.
  Invoice sell(const Product& p, double quantity, double price, const std::string& number) {
    Invoice invoice;
    invoice.orgId = orgId();
    invoice.invoiceNumber = number;
    invoice.type = InvoiceType::sale;
    invoice.status = InvoiceStatus::paid;
    invoice.partyType = "walkin";
    invoice.partyName = "Walk-in Customer";
    invoice.date = storage_.clock().now();
    invoice.subtotal = invoice.taxableAmount = invoice.grandTotal = invoice.paidAmount = quantity * price;
    return invoices().createSaleInvoice(invoice, {lineOf(p, quantity, price)}, std::nullopt,
                                        {PaymentAllocation{PaymentMethod::cash, quantity * price, std::nullopt}});
  }
  // A cash purchase invoice numbered `number`.
  Invoice buy(const Product& p, double quantity, double rate, const std::string& number) {
    Invoice invoice;
    invoice.orgId = orgId();
    invoice.invoiceNumber = number;
    invoice.type = InvoiceType::purchase;
    invoice.status = InvoiceStatus::paid;
    invoice.partyType = "none";
    invoice.partyName = "Cash Purchase";
    invoice.date = storage_.clock().now();
    invoice.subtotal = invoice.taxableAmount = invoice.grandTotal = invoice.paidAmount = quantity * rate;
    return invoices().createPurchaseInvoice(invoice, {lineOf(p, quantity, rate)},
                                            std::vector<PaymentAllocation>{{PaymentMethod::cash, quantity * rate, {}}});
  }

  StorageFixture storage_;
  ProviderContainer container_;
  std::unique_ptr<AppLocalizations> l10n_ = lookupAppLocalizations("en");

 private:
  static InvoiceLine lineOf(const Product& p, double quantity, double rate) {
    InvoiceLine line;
    line.productId = p.id;
    line.productName = p.name;
    line.quantity = quantity;
    line.unit = p.unit;
    line.transactionUnit = p.unit;
    line.transactionQuantity = quantity;
    line.transactionUnitPrice = rate;
    line.rate = rate;
    line.lineTotal = quantity * rate;
    return line;
  }
};

}  // namespace quellix::testing
