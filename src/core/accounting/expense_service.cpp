#include "core/accounting/expense_service.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/accounting/accounting_service.h"
#include "core/accounting/creator_attribution.h"
#include "core/accounting/document_numbers.h"
#include "core/accounting/journal_reversal.h"
#include "core/model/journal_entry.h"
#include "core/model/organization.h"
#include "core/platform/auth_service.h"
#include "core/storage/local_storage_service.h"
#include "core/util/error.h"
#include "core/util/money.h"

namespace quellix {

ExpenseService::ExpenseService(std::shared_ptr<LocalStorageService> storage,
                               std::shared_ptr<AccountingService> accounting, std::shared_ptr<const AuthService> auth,
                               const Clock& clock)
    : storage_(std::move(storage)), accounting_(std::move(accounting)), auth_(std::move(auth)), clock_(clock) {
  if (!storage_ || !accounting_) throw Error("The expense service needs the database and accounting services.");
}

int64_t ExpenseService::maxExpenseNumericSuffix(db::Database& db, const std::string& orgId) {
  int64_t largest = 0;
  for (const Expense& expense : db.collection<Expense>().filter().orgIdEqualTo(orgId).findAll()) {
    largest = std::max(largest, numericSuffix(expense.expenseNumber));
  }
  return largest;
}

void ExpenseService::allocateExpenseNumberInTxn(db::Database& db, Expense& expense) const {
  auto organization = getByOrgId(db.collection<Organization>(), expense.orgId);
  if (!organization) throw Error("Organization not found");
  int64_t last = organization->lastExpenseSequence;
  if (last == 0) last = maxExpenseNumericSuffix(db, expense.orgId);
  organization->lastExpenseSequence = last + 1;
  db.collection<Organization>().put(*organization);
  expense.expenseNumber = expenseNumberFor(organization->lastExpenseSequence);
}

void ExpenseService::createExpense(Expense& expense) {
  if (!std::isfinite(expense.amount) || expense.amount <= 0) {
    throw Error("The expense amount must be a number greater than 0.");
  }
  if (!std::isfinite(expense.taxAmount) || expense.taxAmount < 0) {
    throw Error("The tax amount must be a number that is not negative.");
  }
  db::Database& db = storage_->database();
  Expense e = expense;
  db.write([&] {
    const DateTime now = clock_.now();
    e.createdAt = now;
    e.updatedAt = now;
    if (e.expenseNumber.empty()) allocateExpenseNumberInTxn(db, e);

    // Posted in whole cents, the payment being exactly the cost and the tax as posted.
    const int64_t amountCents = money::toCents(e.amount);
    const int64_t taxCents = money::toCents(e.taxAmount);
    JournalLine cost;
    cost.ledgerId = e.expenseLedgerId;
    cost.debit = money::fromCents(amountCents);
    cost.description = e.notes;
    JournalLine payment;
    payment.ledgerId = e.paymentLedgerId;
    payment.credit = money::fromCents(amountCents + taxCents);
    payment.description = "Payment for " + e.expenseNumber;

    JournalEntry entry;
    entry.lines.push_back(cost);
    if (e.taxAmount > 0) {
      JournalLine tax;
      tax.ledgerId = accounting_->getOrCreateTaxReceivableLedger(e.orgId).id;
      tax.debit = money::fromCents(taxCents);
      tax.description = "Input Tax Credit";
      entry.lines.push_back(tax);
    }
    entry.lines.push_back(payment);
    entry.orgId = e.orgId;
    entry.date = e.date;
    entry.voucherNumber = e.expenseNumber;
    entry.narration = "Expense: " + e.expenseNumber + " " + (e.payeeName ? "- To " + *e.payeeName : std::string());
    entry.createdAt = now;
    entry.updatedAt = now;
    CreatorAttribution::current(auth_.get()).stamp(entry);
    accounting_->recordJournalEntry(entry);

    e.journalEntryId = entry.id;
    db.collection<Expense>().put(e);
  });
  expense = std::move(e);
}

void ExpenseService::voidExpense(int64_t expenseId) {
  db::Database& db = storage_->database();
  // Checked again inside the transaction: a second click may have voided it in between.
  const auto loadUncancelled = [&] {
    auto expense = db.collection<Expense>().get(expenseId);
    if (!expense) throw Error("Expense not found");
    if (expense->isCancelled) throw Error("Expense is already cancelled.");
    return *expense;
  };
  loadUncancelled();
  db.write([&] {
    Expense expense = loadUncancelled();
    const DateTime now = clock_.now();
    const auto posted =
        expense.journalEntryId ? db.collection<JournalEntry>().get(*expense.journalEntryId) : std::nullopt;
    if (posted) {
      JournalEntry reversal = voidReversal(*posted, "VOID-" + expense.expenseNumber,
                                           "Void Expense: Reversing " + expense.expenseNumber, now);
      CreatorAttribution::current(auth_.get()).stamp(reversal);
      accounting_->recordJournalEntry(reversal);
    }
    expense.isCancelled = true;
    expense.updatedAt = now;
    db.collection<Expense>().put(expense);
  });
}

ExpenseQuery ExpenseService::listQuery(const std::string& orgId, const std::optional<std::string>& search) const {
  ExpenseQuery query = storage_->database().collection<Expense>().filter();
  query.orgIdEqualTo(orgId).isCancelledEqualTo();
  if (search && !search->empty()) {
    query.group([&](ExpenseQuery& q) {
      q.expenseNumberContains(*search).or_().payeeNameContains(*search).or_().notesContains(*search);
    });
  }
  return query;
}

std::vector<Expense> ExpenseService::getExpenses(const std::string& orgId, int64_t page,
                                                 const std::optional<std::string>& search) const {
  const int64_t from = (std::max<int64_t>(page, 1) - 1) * kPageSize;
  return listQuery(orgId, search).sortByDateDesc().offset(from).limit(kPageSize).findAll();
}

int64_t ExpenseService::getExpensesCount(const std::string& orgId, const std::optional<std::string>& search) const {
  return listQuery(orgId, search).count();
}

}  // namespace quellix
