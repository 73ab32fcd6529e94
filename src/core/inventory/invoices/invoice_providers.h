#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/accounting/accounting_providers.h"
#include "core/inventory/inventory_providers.h"
#include "core/inventory/invoices/invoice_service.h"
#include "core/model/invoice.h"
#include "core/platform/platform_providers.h"
#include "core/state/state.h"
#include "core/storage/storage_providers.h"

namespace quellix {

// A new service whenever the database service, the accounting or inventory service, the
// signed-in account or the invoice repository changes.
inline const auto invoiceServiceProvider =
    Provider<std::shared_ptr<InvoiceService>>("invoiceServiceProvider", [](Ref& ref) -> std::shared_ptr<InvoiceService> {
      const std::shared_ptr<LocalStorageService> storage = ref.watch(localStorageServiceProvider);
      const std::shared_ptr<AccountingService> accounting = ref.watch(accountingServiceProvider);
      const std::shared_ptr<InventoryService> inventory = ref.watch(inventoryServiceProvider);
      const std::shared_ptr<AuthService> auth = ref.watch(authServiceProvider);
      const std::shared_ptr<InvoiceRepository> invoices = ref.watch(invoiceRepositoryProvider);
      return std::make_shared<InvoiceService>(storage, accounting, inventory, invoices, auth);
    });

namespace invoice_lists {

using Watch = Subscription (InvoiceService::*)(const std::string&, std::function<void(std::vector<Invoice>)>) const;

// A live list as a change source: the service's watch delivers the current list while it is
// being registered, which is kept as the provider's value, and every later list invalidates the
// provider, whose rebuild watches again and so reads the new list.
inline ChangeSource liveList(std::shared_ptr<InvoiceService> service, Watch watch, std::string orgId,
                             std::shared_ptr<std::optional<std::vector<Invoice>>> current) {
  return [service = std::move(service), watch, orgId = std::move(orgId),
          current = std::move(current)](std::function<void()> onChange) {
    return ((*service).*watch)(orgId, [current, onChange = std::move(onChange)](std::vector<Invoice> list) {
      if (!current->has_value()) {
        *current = std::move(list);
        return;
      }
      onChange();
    });
  };
}

inline AsyncValue<std::vector<Invoice>> build(AsyncRef<std::vector<Invoice>>& ref, Watch watch,
                                              const std::string& orgId) {
  const std::shared_ptr<InvoiceService> service = ref.watch(invoiceServiceProvider);
  auto current = std::make_shared<std::optional<std::vector<Invoice>>>();
  ref.invalidateOn(liveList(service, watch, orgId, current));
  if (!current->has_value()) return AsyncValue<std::vector<Invoice>>::loading();
  return std::move(**current);
}

}  // namespace invoice_lists

// The organisation's sale invoices of every status, newest date first; delivered at once and
// again after every change of the invoices. A wholesale rewrite of the database (backup import,
// organisation reset) must invalidate the whole family: see `invalidateInvoiceLists`.
inline const auto saleInvoicesProvider = AsyncProviderFamily<std::vector<Invoice>, std::string>(
    "saleInvoicesProvider", [](AsyncRef<std::vector<Invoice>>& ref, const std::string& orgId) {
      return invoice_lists::build(ref, &InvoiceService::watchSaleInvoices, orgId);
    });

// The same for purchase invoices.
inline const auto purchaseInvoicesProvider = AsyncProviderFamily<std::vector<Invoice>, std::string>(
    "purchaseInvoicesProvider", [](AsyncRef<std::vector<Invoice>>& ref, const std::string& orgId) {
      return invoice_lists::build(ref, &InvoiceService::watchPurchaseInvoices, orgId);
    });

// Drops every cached invoice list, of every organisation.
inline void invalidateInvoiceLists(ProviderContainer& container) {
  container.invalidate(purchaseInvoicesProvider);
  container.invalidate(saleInvoicesProvider);
}

}  // namespace quellix
