#include "gen/books_check.h"

#include <sqlite3.h>

#include <cmath>
#include <functional>
#include <map>
#include <set>

#include "core/model/ledger_day_totals.h"
#include "core/model/customer.h"
#include "core/model/invoice.h"
#include "core/model/product.h"
#include "core/model/stock_entry.h"
#include "core/model/vendor.h"
#include "core/util/number_text.h"
#include "gen/book_services.h"

namespace quellix::gen {

namespace {

constexpr double kMoney = 0.01;
constexpr double kBalance = 0.001;
constexpr double kStock = 0.001;

// Calls `row` for every row of a read-only statement with text parameters.
void eachRow(sqlite3* handle, const char* sql, const std::vector<std::string>& params,
             const std::function<void(sqlite3_stmt*)>& row) {
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(handle, sql, -1, &stmt, nullptr) != SQLITE_OK) {
    throw std::runtime_error(std::string("Check query failed: ") + sqlite3_errmsg(handle));
  }
  for (size_t i = 0; i < params.size(); ++i) {
    sqlite3_bind_text(stmt, static_cast<int>(i + 1), params[i].c_str(), static_cast<int>(params[i].size()),
                      SQLITE_TRANSIENT);
  }
  int rc;
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) row(stmt);
  sqlite3_finalize(stmt);
  if (rc != SQLITE_DONE) throw std::runtime_error(std::string("Check query failed: ") + sqlite3_errmsg(handle));
}

std::string text(sqlite3_stmt* stmt, int column) {
  const auto* value = sqlite3_column_text(stmt, column);
  return value ? reinterpret_cast<const char*>(value) : "";
}

std::string figure(double value) { return fixedDoubleText(value, 4); }

}  // namespace

std::vector<std::string> checkBooks(BookServices& books, const BooksCheckOptions& options) {
  std::vector<std::string> faults;
  db::Database& db = books.db();
  sqlite3* handle = db.handle();
  const std::string& orgId = books.orgId();

  eachRow(handle, "PRAGMA quick_check", {}, [&](sqlite3_stmt* s) {
    if (text(s, 0) != "ok") faults.push_back("SQLite check: " + text(s, 0));
  });

  eachRow(handle,
          "SELECT e.id, e.voucherNumber, e.totalAmount, coalesce(sum(l.debit), 0), coalesce(sum(l.credit), 0) "
          "FROM \"JournalEntry\" e LEFT JOIN \"JournalEntry_lines\" l ON l._parent = e.id "
          "WHERE e.orgId = ? GROUP BY e.id",
          {orgId}, [&](sqlite3_stmt* s) {
            const double total = sqlite3_column_double(s, 2);
            const double debit = sqlite3_column_double(s, 3);
            const double credit = sqlite3_column_double(s, 4);
            if (std::fabs(debit - credit) > kMoney + 1e-9) {
              faults.push_back("Entry " + text(s, 1) + " does not balance: debit " + figure(debit) + ", credit " +
                               figure(credit));
            }
            if (std::fabs(total - debit) > kBalance) {
              faults.push_back("Entry " + text(s, 1) + " carries a total of " + figure(total) + " for debits of " +
                               figure(debit));
            }
          });

  eachRow(handle,
          "SELECT g.id, g.name, g.currentBalance, coalesce(s.net, 0) FROM \"Ledger\" g LEFT JOIN "
          "(SELECT l.ledgerId AS ledgerId, sum(l.debit - l.credit) AS net FROM \"JournalEntry_lines\" l "
          "JOIN \"JournalEntry\" e ON e.id = l._parent WHERE e.orgId = ? GROUP BY l.ledgerId) s "
          "ON s.ledgerId = g.id WHERE g.orgId = ?",
          {orgId, orgId}, [&](sqlite3_stmt* s) {
            const double balance = sqlite3_column_double(s, 2);
            const double lines = sqlite3_column_double(s, 3);
            if (std::fabs(balance - lines) > kBalance) {
              faults.push_back("Ledger " + text(s, 1) + " stands at " + figure(balance) + " but its lines add up to " +
                               figure(lines));
            }
          });

  std::map<int64_t, double> totals;
  for (const LedgerPeriodSum& sum : LedgerDayTotals::storedTotalsByLedger(db, orgId)) totals[sum.ledgerId] = sum.net();
  for (const LedgerPeriodSum& sum : LedgerDayTotals::lineSumsByLedger(db, orgId, std::nullopt, std::nullopt)) {
    const double stored = totals.count(sum.ledgerId) ? totals[sum.ledgerId] : 0;
    if (std::fabs(stored - sum.net()) > kBalance) {
      faults.push_back("Day totals of ledger " + std::to_string(sum.ledgerId) + " add up to " + figure(stored) +
                       " but its lines to " + figure(sum.net()));
    }
    totals.erase(sum.ledgerId);
  }
  for (const auto& [ledgerId, stored] : totals) {
    if (std::fabs(stored) > kBalance) {
      faults.push_back("Day totals of ledger " + std::to_string(ledgerId) + " hold " + figure(stored) +
                       " without lines");
    }
  }

  struct Movements {
    double quantity = 0;
    double remaining = 0;
    double value = 0;
  };
  std::map<int64_t, Movements> movements;
  std::map<std::string, int64_t> saleMovements;
  std::map<std::string, double> saleCosts;
  for (const StockEntry& e : db.collection<StockEntry>().filter().orgIdEqualTo(orgId).findAll()) {
    Movements& m = movements[e.productId];
    m.quantity += e.quantity;
    m.remaining += e.remainingQuantity;
    m.value += e.totalValue;
    if (e.type == StockEntryType::sale && e.referenceId) {
      ++saleMovements[*e.referenceId];
      saleCosts[*e.referenceId] -= e.totalValue;
    }
  }
  for (const Product& p : db.collection<Product>().filter().orgIdEqualTo(orgId).findAll()) {
    const Movements& m = movements[p.id];
    if (std::fabs(p.currentStock - m.remaining) > kStock) {
      faults.push_back("Product " + p.sku + " holds " + figure(p.currentStock) + " but its batches " +
                       figure(m.remaining));
    }
    if (std::fabs(p.currentStock - m.quantity) > kStock) {
      faults.push_back("Product " + p.sku + " holds " + figure(p.currentStock) + " but its movements add up to " +
                       figure(m.quantity));
    }
    if (std::fabs(p.stockValue - m.value) > kMoney) {
      faults.push_back("Product " + p.sku + " is valued at " + figure(p.stockValue) + " but its movements at " +
                       figure(m.value));
    }
  }

  std::map<std::string, int64_t> entryIds;
  eachRow(handle, "SELECT voucherNumber, id FROM \"JournalEntry\" WHERE orgId = ?", {orgId},
          [&](sqlite3_stmt* s) { entryIds[text(s, 0)] = sqlite3_column_int64(s, 1); });
  std::set<std::string> invoiceNumbers;
  for (const Invoice& invoice : db.collection<Invoice>().filter().orgIdEqualTo(orgId).findAll()) {
    if (invoice.type != InvoiceType::sale) continue;
    const std::string& n = invoice.invoiceNumber;
    invoiceNumbers.insert(n);
    const auto sale = entryIds.find("INV-" + n);
    if (sale == entryIds.end() || !invoice.journalEntryId || *invoice.journalEntryId != sale->second) {
      faults.push_back("Sale " + n + " has no sale entry of its own");
    }
    std::set<int64_t> products;
    for (const InvoiceLine& l : invoice.items) {
      if (l.productId) products.insert(*l.productId);
    }
    if (saleMovements[n] != static_cast<int64_t>(products.size())) {
      faults.push_back("Sale " + n + " has " + std::to_string(saleMovements[n]) + " stock movements for " +
                       std::to_string(products.size()) + " products");
    }
    if (saleCosts[n] > 0 && !entryIds.count("COGS-" + n)) faults.push_back("Sale " + n + " has no cost entry");
  }
  for (const auto& [number, id] : entryIds) {
    for (const char* prefix : {"INV-", "COGS-"}) {
      if (number.rfind(prefix, 0) == 0 && !invoiceNumbers.count(number.substr(std::string(prefix).size()))) {
        faults.push_back("Entry " + number + " belongs to no sale");
      }
    }
  }

  if (options.partyBalances) {
    for (const Customer& c : db.collection<Customer>().filter().orgIdEqualTo(orgId).findAll()) {
      const auto ledger = c.ledgerId ? db.collection<Ledger>().get(*c.ledgerId) : std::nullopt;
      if (ledger && std::fabs(ledger->currentBalance - c.currentBalance) > kMoney) {
        faults.push_back("Customer " + c.name + " owes " + figure(c.currentBalance) + " but its ledger says " +
                         figure(ledger->currentBalance));
      }
    }
    for (const Vendor& v : db.collection<Vendor>().filter().orgIdEqualTo(orgId).findAll()) {
      const auto ledger = v.ledgerId ? db.collection<Ledger>().get(*v.ledgerId) : std::nullopt;
      if (ledger && std::fabs(-ledger->currentBalance - v.currentBalance) > kMoney) {
        faults.push_back("Vendor " + v.name + " is owed " + figure(v.currentBalance) + " but its ledger says " +
                         figure(-ledger->currentBalance));
      }
    }
  }

  // What the entries leave unbalanced between them (each may be off by 0.01): the trial balance and
  // the balance sheet must be off by exactly that, and by nothing of their own.
  double residual = 0;
  eachRow(handle,
          "SELECT total(l.debit - l.credit) FROM \"JournalEntry_lines\" l JOIN \"JournalEntry\" e ON e.id = l._parent "
          "JOIN \"Ledger\" g ON g.id = l.ledgerId WHERE e.orgId = ?",
          {orgId}, [&](sqlite3_stmt* s) { residual = sqlite3_column_double(s, 0); });
  double net = 0;
  for (const Ledger& l : books.reports().getTrialBalance(orgId)) net += l.currentBalance;
  if (std::fabs(net - residual) > kMoney) {
    faults.push_back("The trial balance nets to " + figure(net) + " where the entries leave " + figure(residual));
  }
  const BalanceSheetData sheet = books.reports().getBalanceSheet(orgId, DateTime::local(2100, 1, 1));
  if (std::fabs(sheet.difference() - residual) > kMoney) {
    faults.push_back("The balance sheet is off by " + figure(sheet.difference()) + " where the entries leave " +
                     figure(residual));
  }
  return faults;
}

}  // namespace quellix::gen
