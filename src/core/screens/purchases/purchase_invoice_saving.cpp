/*
 * Numbers a purchase invoice, stores it and then tidies up. The vendor list and the active draft
 * are touched only after createPurchaseInvoice returns, so when it throws, the draft is still
 * there for another try.
 */
#include "core/screens/purchases/purchase_invoice_saving.h"

#include "core/inventory/invoices/invoice_providers.h"
#include "core/inventory/party_list_providers.h"
#include "core/screens/purchases/purchase_invoice_draft_provider.h"
#include "core/screens/purchases/purchase_invoice_form.h"

namespace quellix {

Invoice savePurchaseInvoice(ProviderContainer& container, const std::string& orgId, const PurchaseInvoiceForm& form,
                            const std::string& cashPurchaseName) {
  const std::shared_ptr<InvoiceService> invoices = container.read(invoiceServiceProvider);
  const int64_t count = invoices->getPurchaseInvoiceCount(orgId);
  // The number follows the count: with 4 purchase invoices counted, this one is built with number
  // 5.
  PurchaseInvoiceSubmission submission =
      form.buildSubmission(orgId, InvoiceService::purchaseInvoiceNumber(count + 1), cashPurchaseName);
  Invoice stored =
      invoices->createPurchaseInvoice(submission.invoice, std::move(submission.lines), std::move(submission.allocations));
  container.invalidate(vendorListProvider);
  container.notifier(purchaseInvoiceDraftProvider).clearActiveDraft();
  return stored;
}

}  // namespace quellix
