#include "party_test_support.h"

#include <QPushButton>
#include <QWidget>

#include "app/kit/app_toast_host.h"
#include "app/kit/quell_dialog_overlay.h"
#include "core/inventory/inventory_providers.h"
#include "core/inventory/inventory_service.h"
#include "core/inventory/invoices/invoice_providers.h"
#include "core/model/payment_allocation.h"
#include "core/model/stock_entry.h"
#include "core/storage/local_storage_service.h"
#include "screen_test_environment.h"

namespace quellix::app {

std::string takePartyToast(QWidget* widget) {
  AppToastHost* host = AppToastHost::forWidget(widget);
  const ToastRequest* current = host->queue().current();
  if (current == nullptr) return {};
  const std::string message = current->message;
  host->queue().close(*host->queue().currentId());
  return message;
}

QWidget* topPartyDialog(QWidget* widget) {
  const auto overlays = widget->window()->findChildren<QuellDialogOverlay*>();
  for (auto it = overlays.rbegin(); it != overlays.rend(); ++it) {
    if (!(*it)->isFinished()) return (*it)->dialog();
  }
  return nullptr;
}

void closePartyDialogs(QWidget* widget) {
  for (QuellDialogOverlay* overlay : widget->window()->findChildren<QuellDialogOverlay*>()) {
    if (!overlay->isFinished()) overlay->finish(std::nullopt);
  }
}

bool pressInTopPartyDialog(QWidget* widget, const QString& name) {
  QWidget* dialog = topPartyDialog(widget);
  if (!dialog) return false;
  auto* button = dialog->findChild<QPushButton*>(name);
  if (!button) return false;
  button->click();
  return true;
}

void partyScreenshots(ScreenTestEnvironment& env, const QString& name, const std::function<QWidget*()>& open) {
  QWidget* shown = open();
  env.forEachLook(*shown->window(), name, [&]() -> QWidget* { return open()->window(); });
}

namespace {

InvoiceLine partyTestLine(const Product& product, double quantity, double rate) {
  InvoiceLine line;
  line.productId = product.id;
  line.productName = product.name;
  line.quantity = quantity;
  line.unit = product.unit;
  line.transactionUnit = product.unit;
  line.transactionQuantity = quantity;
  line.transactionUnitPrice = rate;
  line.rate = rate;
  line.lineTotal = quantity * rate;
  return line;
}

}  // namespace

Invoice seedPartyPurchase(ScreenTestEnvironment& env, int64_t vendorId, size_t productIndex, double quantity,
                          double rate) {
  Invoice invoice;
  env.seed([&](LocalStorageService& storage, const std::string& orgId) {
    auto invoices = env.container().read(invoiceServiceProvider);
    const Product product = *env.container().read(inventoryServiceProvider)->getProductById(
        env.books().productIds.at(productIndex));
    invoice.orgId = orgId;
    invoice.invoiceNumber = invoices->nextPurchaseInvoiceNumber(orgId);
    invoice.type = InvoiceType::purchase;
    invoice.status = InvoiceStatus::confirmed;
    invoice.partyType = "vendor";
    invoice.partyId = vendorId;
    invoice.date = storage.clock().now();
    invoice.subtotal = quantity * rate;
    invoice.taxableAmount = invoice.subtotal;
    invoice.grandTotal = invoice.subtotal;
    invoices->createPurchaseInvoice(invoice, {partyTestLine(product, quantity, rate)});
  });
  return invoice;
}

Invoice seedPartySale(ScreenTestEnvironment& env, int64_t customerId, size_t productIndex, double quantity,
                      const std::string& fromPurchase) {
  Invoice invoice;
  env.seed([&](LocalStorageService& storage, const std::string& orgId) {
    auto invoices = env.container().read(invoiceServiceProvider);
    const Product product = *env.container().read(inventoryServiceProvider)->getProductById(
        env.books().productIds.at(productIndex));
    invoice.orgId = orgId;
    invoice.type = InvoiceType::sale;
    invoice.date = storage.clock().now();
    invoice.invoiceNumber = std::to_string(invoice.date.millisecondsSinceEpoch());
    invoice.subtotal = quantity * product.sellingPrice;
    invoice.taxableAmount = invoice.subtotal;
    invoice.grandTotal = invoice.subtotal;
    invoice.paidAmount = invoice.grandTotal;
    invoice.status = InvoiceStatus::paid;
    invoice.paymentMethod = PaymentMethod::cash;
    invoice.partyType = customerId ? "customer" : "walkin";
    invoice.partyId = customerId;
    invoice.partyName = customerId ? "Customer" : "Walk-in Customer";
    std::optional<InvoiceService::BatchPicks> picks;
    if (!fromPurchase.empty()) {
      const auto batch = storage.database()
                             .collection<StockEntry>()
                             .filter()
                             .referenceIdEqualTo(fromPurchase)
                             .referenceTypeEqualTo("purchase")
                             .findFirst();
      BatchPick pick;
      pick.stockEntryId = batch->id;
      pick.quantity = quantity;
      pick.unitCost = batch->unitCost;
      pick.batchNumber = batch->batchNumber;
      picks = InvoiceService::BatchPicks{{product.id, {pick}}};
    }
    invoices->createSaleInvoice(invoice, {partyTestLine(product, quantity, product.sellingPrice)}, picks,
                                {PaymentAllocation{PaymentMethod::cash, invoice.grandTotal, std::nullopt}});
  });
  return invoice;
}

}  // namespace quellix::app
