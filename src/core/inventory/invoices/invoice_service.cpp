/*
 * Answers the invoice questions that need no posting: which number an invoice may take, which
 * ledgers its entries go to, and which invoices an organisation has. Numbering starts from a
 * wanted number, asks the database whether the organisation already uses it, and counts upward
 * until one is free. The ledger helpers each tie one fixed account name to its parent group and
 * leave finding or creating it to the accounting service. Lists come in two forms, a live watch
 * through the repository and a direct query that returns at once.
 */
#include "core/inventory/invoices/invoice_service.h"

#include <cctype>
#include <charconv>
#include <cstdio>
#include <limits>
#include <utility>

#include "core/accounting/accounting_service.h"
#include "core/accounting/well_known_accounts.h"
#include "core/inventory/inventory_service.h"
#include "core/storage/local_storage_service.h"
#include "core/storage/repositories.h"
#include "core/util/error.h"

namespace quellix {

namespace {

constexpr std::string_view kPurchasePrefix = "PUR-";

// The value of a run of decimal digits; none when the text is empty, holds anything else, or
// does not fit.
std::optional<int64_t> digitsValue(std::string_view text) {
  if (text.empty()) return std::nullopt;
  for (char c : text) {
    // Rejects a sign as well, which from_chars would accept as a leading minus. The cast is needed
    // because isdigit is undefined for negative char values.
    if (std::isdigit(static_cast<unsigned char>(c)) == 0) return std::nullopt;
  }
  int64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // A run of digits too long for int64_t ends here with an out-of-range error, so the caller
  // treats it as not numeric.
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace

InvoiceService::InvoiceService(std::shared_ptr<LocalStorageService> storage,
                               std::shared_ptr<AccountingService> accounting,
                               std::shared_ptr<InventoryService> inventory, std::shared_ptr<InvoiceRepository> invoices,
                               std::shared_ptr<const AuthService> auth)
    : storage_(std::move(storage)),
      accounting_(std::move(accounting)),
      inventory_(std::move(inventory)),
      invoices_(std::move(invoices)),
      auth_(std::move(auth)) {}

db::Database& InvoiceService::database() const { return storage_->database(); }

Ledger InvoiceService::getOrCreateSalesLedger(const std::string& orgId) {
  return accounting_->getOrCreateLedgerInTransaction(orgId, accounts::kSales, accounts::kSalesAccounts,
                                                     "Sales Accounts group missing");
}

Ledger InvoiceService::getOrCreateTaxPayableLedger(const std::string& orgId) {
  return accounting_->getOrCreateLedgerInTransaction(orgId, accounts::kTaxPayable, accounts::kCurrentLiabilities,
                                                     "Current Liabilities group missing");
}

Ledger InvoiceService::getOrCreateAccountsReceivableLedger(const std::string& orgId) {
  return accounting_->getOrCreateLedgerInTransaction(orgId, accounts::kAccountsReceivable, accounts::kCurrentAssets,
                                                     "Current Assets group missing");
}

Ledger InvoiceService::getOrCreateInventoryLedger(const std::string& orgId) {
  return accounting_->getOrCreateLedgerInTransaction(orgId, accounts::kInventory, accounts::kCurrentAssets,
                                                     "Current Assets group missing");
}

Ledger InvoiceService::getOrCreateCogsLedger(const std::string& orgId) {
  return accounting_->getOrCreateLedgerInTransaction(orgId, accounts::kCostOfGoodsSold, accounts::kExpenses,
                                                     "Expenses group missing");
}

Ledger InvoiceService::getOrCreateAccountsPayableLedger(const std::string& orgId) {
  return accounting_->getOrCreateLedgerInTransaction(orgId, accounts::kAccountsPayable, accounts::kCurrentLiabilities,
                                                     "Current Liabilities group missing");
}

Ledger InvoiceService::getCashLedger(const std::string& orgId) {
  if (auto cash = accounting_->findLedgerByName(orgId, accounts::kCash)) return *cash;
  throw Error("Cash Ledger not found");
}

// Sales and purchases share one set of numbers per organisation, and a cancelled invoice keeps its
// own. Voids find an invoice's stock movements by this number, so a duplicate would mix two
// invoices' goods.
bool InvoiceService::invoiceNumberTaken(const std::string& orgId, const std::string& number) const {
  return database().collection<Invoice>().filter().orgIdEqualTo(orgId).invoiceNumberEqualTo(number).count() > 0;
}

// Nothing is reserved: the result is free only as of this read, so it holds for storing only when
// the check and the write share one transaction.
std::string InvoiceService::freeInvoiceNumber(const std::string& orgId, const std::string& number) const {
  if (!invoiceNumberTaken(orgId, number)) return number;
  // Two tills in the same millisecond, or two held purchase drafts numbered from the same
  // count, must not refuse a sale or a purchase: the number moves on to the next free one.
  if (const auto millis = digitsValue(number)) {
    // Testing before the increment keeps `next` from overflowing; at the maximum the search ends
    // in the error below. Leading zeros are not kept: a taken "0041" moves on to "42".
    for (int64_t next = *millis; next < std::numeric_limits<int64_t>::max();) {
      const std::string candidate = std::to_string(++next);
      if (!invoiceNumberTaken(orgId, candidate)) return candidate;
    }
  }
  // Matches only at the start of the number. A taken "PUR-0009" gives sequence 9 and tries
  // PUR-0010 next, while "PUR-" alone or "PUR-9A" has no sequence and is refused.
  if (number.rfind(kPurchasePrefix, 0) == 0) {
    if (const auto sequence = digitsValue(std::string_view(number).substr(kPurchasePrefix.size()))) {
      for (int64_t next = *sequence; next < std::numeric_limits<int64_t>::max();) {
        const std::string candidate = purchaseInvoiceNumber(++next);
        if (!invoiceNumberTaken(orgId, candidate)) return candidate;
      }
    }
  }
  throw Error("An invoice numbered " + number + " already exists.");
}

int64_t InvoiceService::getPurchaseInvoiceCount(const std::string& orgId) const {
  return invoices_->countPurchaseByOrg(orgId);
}

std::string InvoiceService::purchaseInvoiceNumber(int64_t sequence) {
  char digits[32];
  // Four is a minimum width, so 10000 is written in full, and 32 bytes hold any int64_t with its
  // sign.
  std::snprintf(digits, sizeof digits, "%04lld", static_cast<long long>(sequence));
  return std::string(kPurchasePrefix) + digits;
}

std::string InvoiceService::nextPurchaseInvoiceNumber(const std::string& orgId) const {
  // With three purchase invoices stored, PUR-0004 is tried first, then PUR-0005 if that is taken.
  return freeInvoiceNumber(orgId, purchaseInvoiceNumber(getPurchaseInvoiceCount(orgId) + 1));
}

Subscription InvoiceService::watchSaleInvoices(const std::string& orgId,
                                               std::function<void(std::vector<Invoice>)> onList) const {
  return invoices_->watchSaleByOrg(orgId, std::move(onList));
}

Subscription InvoiceService::watchPurchaseInvoices(const std::string& orgId,
                                                   std::function<void(std::vector<Invoice>)> onList) const {
  return invoices_->watchPurchaseByOrg(orgId, std::move(onList));
}

// Sorted by date alone, so nothing here settles the order of invoices with equal dates.
std::vector<Invoice> InvoiceService::getSaleInvoices(const std::string& orgId) const {
  return database()
      .collection<Invoice>()
      .filter()
      .orgIdEqualTo(orgId)
      .typeEqualTo(InvoiceType::sale)
      .sortByDateDesc()
      .findAll();
}

std::vector<Invoice> InvoiceService::getPurchaseInvoices(const std::string& orgId) const {
  return database()
      .collection<Invoice>()
      .filter()
      .orgIdEqualTo(orgId)
      .typeEqualTo(InvoiceType::purchase)
      .sortByDateDesc()
      .findAll();
}

}  // namespace quellix
