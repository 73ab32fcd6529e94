#pragma once

#include <memory>
#include <string>

#include "core/accounting/accounting_providers.h"
#include "core/inventory/inventory_providers.h"
#include "core/inventory/vendor_service_providers.h"
#include "core/model/product.h"
#include "core/model/vendor.h"
#include "core/platform/fake_auth_service.h"
#include "core/platform/platform_providers.h"
#include "core/screens/purchases/purchase_invoice_draft_provider.h"
#include "core/state/runtime_providers.h"
#include "core/storage/storage_providers.h"
#include "support/storage_fixture.h"

namespace quellix::testing {

// A fresh organisation with the default chart, behind the program's providers.
class PurchaseBooks {
 public:
  PurchaseBooks()
      : container_({localStorageServiceProvider.overrideWithValue(storage_.servicePtr()),
                    authServiceProvider.overrideWithValue(std::make_shared<FakeAuthService>()),
                    clockProvider.overrideWithValue(std::shared_ptr<Clock>(&storage_.clock(), [](Clock*) {})),
                    schedulerProvider.overrideWithValue(
                        std::shared_ptr<Scheduler>(&storage_.scheduler(), [](Scheduler*) {}))}) {
    container_.read(accountingServiceProvider)->seedDefaultAccounts(orgId());
  }

  ProviderContainer& container() { return container_; }
  StorageFixture& storage() { return storage_; }
  const std::string& orgId() const { return storage_.orgId(); }
  PurchaseInvoiceDraftNotifier& drafts() { return container_.notifier(purchaseInvoiceDraftProvider); }
  const PurchaseInvoiceDraftState& draftState() { return container_.read(purchaseInvoiceDraftProvider); }

  Product addProduct(const std::string& name, double costPrice, std::optional<double> taxRate = std::nullopt) {
    Product p;
    p.orgId = orgId();
    p.name = name;
    p.sku = "SKU-" + name;
    p.costPrice = costPrice;
    p.taxRate = taxRate;
    return container_.read(inventoryServiceProvider)->createProduct(p);
  }
  Vendor addVendor(const std::string& name) {
    Vendor v;
    v.orgId = orgId();
    v.name = name;
    container_.read(vendorServiceProvider)->createVendor(v);
    return v;
  }

 private:
  StorageFixture storage_;
  ProviderContainer container_;
};

}  // namespace quellix::testing
