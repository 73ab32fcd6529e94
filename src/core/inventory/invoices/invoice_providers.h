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
inline const auto invoiceServiceProvider = Provider<std::shared_ptr<InvoiceService>>(
    "invoiceServiceProvider", [](Ref& ref) -> std::shared_ptr<InvoiceService> {
      const std::shared_ptr<LocalStorageService> storage = ref.watch(localStorageServiceProvider);
      const std::shared_ptr<AccountingService> accounting = ref.watch(accountingServiceProvider);
      const std::shared_ptr<InventoryService> inventory = ref.watch(inventoryServiceProvider);
      const std::shared_ptr<AuthService> auth = ref.watch(authServiceProvider);
      const std::shared_ptr<InvoiceRepository> invoices = ref.watch(invoiceRepositoryProvider);
      return std::make_shared<InvoiceService>(storage, accounting, inventory, invoices, auth);
    });

namespace invoice_lists {

using Watch = Subscription (InvoiceService::*)(const std::string&, std::function<void(std::vector<Invoice>)>) const;
using Read = std::vector<Invoice> (InvoiceService::*)(const std::string&) const;

// The service's live list as a change source. Its first delivery is the list the provider has
// just read; answering it would rebuild the provider, and so watch again, without end.
inline ChangeSource laterLists(std::shared_ptr<InvoiceService> service, Watch watch, std::string orgId) {
  return [service = std::move(service), watch, orgId = std::move(orgId)](std::function<void()> onChange) {
    auto started = std::make_shared<bool>(false);
    return ((*service).*watch)(orgId, [started, onChange = std::move(onChange)](const std::vector<Invoice>&) {
      if (!*started) {
        *started = true;
        return;
      }
      onChange();
    });
  };
}

// The list is read at once, so an organisation without invoices shows an empty list rather than
// a pending one, and read again after every later delivery of the live list.
inline AsyncValue<std::vector<Invoice>> build(AsyncRef<std::vector<Invoice>>& ref, Watch watch, Read read,
                                              const std::string& orgId) {
  const std::shared_ptr<InvoiceService> service = ref.watch(invoiceServiceProvider);
  ref.invalidateOn(laterLists(service, watch, orgId));
  return ((*service).*read)(orgId);
}

}  // namespace invoice_lists

// The organisation's sale invoices of every status, newest date first; at once, and again after
// every change of the invoices. A wholesale rewrite of the database (backup import,
// organisation reset) must invalidate the whole family: see `invalidateInvoiceLists`.
inline const auto saleInvoicesProvider = AsyncProviderFamily<std::vector<Invoice>, std::string>(
    "saleInvoicesProvider", [](AsyncRef<std::vector<Invoice>>& ref, const std::string& orgId) {
      return invoice_lists::build(ref, &InvoiceService::watchSaleInvoices, &InvoiceService::getSaleInvoices, orgId);
    });

// The same for purchase invoices.
inline const auto purchaseInvoicesProvider = AsyncProviderFamily<std::vector<Invoice>, std::string>(
    "purchaseInvoicesProvider", [](AsyncRef<std::vector<Invoice>>& ref, const std::string& orgId) {
      return invoice_lists::build(ref, &InvoiceService::watchPurchaseInvoices, &InvoiceService::getPurchaseInvoices,
                                  orgId);
    });

// Drops every cached invoice list, of every organisation.
inline void invalidateInvoiceLists(ProviderContainer& container) {
  container.invalidate(purchaseInvoicesProvider);
  container.invalidate(saleInvoicesProvider);
}

}  // namespace quellix
