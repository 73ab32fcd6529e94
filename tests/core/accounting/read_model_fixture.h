#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "accounting_fixture.h"
#include "core/model/expense.h"
#include "core/model/invoice.h"
#include "core/model/voucher.h"
#include "core/platform/memory_preferences.h"
#include "core/platform/platform_providers.h"
#include "core/state/state.h"
#include "core/storage/storage_providers.h"

namespace quellix::testing {

// The seeded organisation with a provider container over it, and documents written straight to
// the database (the read models read them whoever wrote them).
class ReadModelTest : public AccountingTest {
 protected:
  ReadModelTest()
      : preferences_(std::make_shared<MemoryPreferences>()),
        container_({localStorageServiceProvider.overrideWithValue(storage_.servicePtr()),
                    authServiceProvider.overrideWithValue(auth_),
                    sharedPreferencesProvider.overrideWithValue(std::shared_ptr<Preferences>(preferences_))}) {
    seed();
  }

  // Delivers the database's change notifications due now.
  void settle() { storage_.scheduler().runPending(); }
  void advance(int ms) { storage_.scheduler().advance(std::chrono::milliseconds(ms)); }
  DateTime now() { return storage_.clock().now(); }

  Invoice putInvoice(InvoiceType type, const std::string& number, DateTime date, double grandTotal, double tax = 0,
                     InvoiceStatus status = InvoiceStatus::confirmed, const std::string& party = "Ram Traders") {
    Invoice invoice;
    invoice.orgId = orgId();
    invoice.type = type;
    invoice.invoiceNumber = number;
    invoice.status = status;
    invoice.partyName = party;
    invoice.date = date;
    invoice.grandTotal = grandTotal;
    invoice.taxAmount = tax;
    invoice.taxableAmount = grandTotal - tax;
    invoice.balanceDue = status == InvoiceStatus::paid ? 0 : grandTotal;
    invoice.createdAt = date;
    invoice.updatedAt = date;
    db().write([&] { db().collection<Invoice>().put(invoice); });
    return invoice;
  }
  void update(Invoice& invoice) {
    db().write([&] { db().collection<Invoice>().put(invoice); });
  }

  Expense putExpense(const std::string& number, DateTime date, double amount, double tax = 0,
                     std::optional<std::string> payee = std::nullopt, bool cancelled = false) {
    Expense expense;
    expense.orgId = orgId();
    expense.expenseNumber = number;
    expense.date = date;
    expense.amount = amount;
    expense.taxAmount = tax;
    expense.payeeName = std::move(payee);
    expense.isCancelled = cancelled;
    db().write([&] { db().collection<Expense>().put(expense); });
    return expense;
  }

  Voucher putVoucher(VoucherType type, const std::string& number, DateTime date, double amount) {
    Voucher voucher;
    voucher.orgId = orgId();
    voucher.type = type;
    voucher.voucherNumber = number;
    voucher.date = date;
    voucher.amount = amount;
    db().write([&] { db().collection<Voucher>().put(voucher); });
    return voucher;
  }

  // Posts a balanced entry through the posting function.
  JournalEntry post(const std::string& number, std::vector<JournalLine> lines, std::optional<DateTime> date = {}) {
    JournalEntry e = entry(number, std::move(lines), date);
    accounting_->recordTransaction(e);
    return e;
  }

  std::shared_ptr<MemoryPreferences> preferences_;
  ProviderContainer container_;
};

}  // namespace quellix::testing
