// The counts and totals the database keeps beside the collections must equal what the rows
// themselves add up to after any write: inserts, voids and edits, deletes, records stored with
// their ids (as sync and restores do) and clears; and a database without them gets them on open.
#include "core/model/kept_totals.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "core/model/ledger_database.h"
#include "support/temp_dir.h"

namespace quellix {
namespace {

using KeptRows = std::map<std::string, std::tuple<double, int64_t>>;

// Each row of `sql` (key columns, then a sum and a count) by its key joined with '|'.
KeptRows keptRows(db::Database& db, const std::string& sql, int keys) {
  // The map holds one entry per key and a later row replaces an earlier one, so a query passed in
  // here must yield each key once; the recounting queries do so by grouping on their key columns.
  KeptRows out;
  sqlite3_stmt* stmt = nullptr;
  // The check is a non-fatal one because ASSERT cannot be used in a function that returns a value.
  // After a failed prepare `stmt` is still null, so the loop gets no row and the result is an
  // empty map.
  EXPECT_EQ(sqlite3_prepare_v2(db.handle(), sql.c_str(), -1, &stmt, nullptr), SQLITE_OK) << sqlite3_errmsg(db.handle());
  while (sqlite3_step(stmt) == SQLITE_ROW) {
    std::string key;
    for (int c = 0; c < keys; ++c) {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, c));
      // A NULL key column counts as empty text. Three key columns give, for example,
      // "a|sale|Asha".
      key += (c ? "|" : "") + std::string(text ? text : "");
    }
    out[key] = {sqlite3_column_double(stmt, keys), sqlite3_column_int64(stmt, keys + 1)};
  }
  sqlite3_finalize(stmt);
  return out;
}

// Compares kept and recounted rows: same keys, same counts, sums within a millionth.
void expectSame(const KeptRows& kept, const KeptRows& rows, const std::string& what) {
  // With equal sizes, finding each recounted key among the kept ones also proves that no extra key
  // was kept, so one loop is enough. A kept row left standing at zero fails here, because GROUP BY
  // never yields an empty group.
  ASSERT_EQ(kept.size(), rows.size()) << what;
  for (const auto& [key, value] : rows) {
    const auto at = kept.find(key);
    ASSERT_NE(at, kept.end()) << what << ": " << key;
    EXPECT_EQ(std::get<1>(at->second), std::get<1>(value)) << what << ": " << key;
    // A sum of doubles depends on the order of its additions, so a total adjusted write by write
    // may differ in the last digits from one added up afresh. The counts are integers and must
    // match exactly.
    EXPECT_NEAR(std::get<0>(at->second), std::get<0>(value), 1e-6) << what << ": " << key;
  }
}

// Recounts everything with plain SQL over the collections and compares it with the three kept
// tables. The trace puts the step's name on each failure inside.
void expectKeptMatchesRows(db::Database& db, const std::string& step) {
  SCOPED_TRACE(step);
  ASSERT_TRUE(KeptTotals::exists(db));
  std::string counted;
  // The second text is the SQL expression for a row's kind: the type for invoices, 'active' or
  // nothing for products and customers, and a single empty kind for expenses and vouchers.
  for (const auto& [table, kind] : std::vector<std::pair<std::string, std::string>>{
           {"Invoice", "coalesce(\"type\", '')"},
           {"Expense", "''"},
           {"Voucher", "''"},
           {"Product", "CASE WHEN \"isActive\" = 1 THEN 'active' ELSE '' END"},
           {"Customer", "CASE WHEN \"isActive\" = 1 THEN 'active' ELSE '' END"}}) {
    // The constant 0 fills the sum column that keptRows expects before the count. GROUP BY 2, 3
    // means orgId and kind; the table name is the same throughout each SELECT.
    counted += std::string(counted.empty() ? "" : " UNION ALL ") + "SELECT '" + table + "', orgId, " + kind +
               ", 0, count(*) FROM \"" + table + "\" WHERE orgId IS NOT NULL GROUP BY 2, 3";
  }
  expectSame(keptRows(db, "SELECT tbl, orgId, kind, 0, n FROM KeptCount", 3), keptRows(db, counted, 3), "counts");
  // Drafts, cancelled invoices and invoices without a party stay out, and each type has its own
  // row. After writeBooks, Asha's sales in "a" are 120.5 + 50 = 170.5 over 2 invoices, with the
  // return kept apart.
  expectSame(keptRows(db, "SELECT orgId, type, partyName, total, invoices FROM InvoicePartyTotal", 3),
             keptRows(db,
                      "SELECT orgId, type, partyName, total(grandTotal), count(*) FROM Invoice WHERE status IN "
                      "('confirmed', 'paid', 'partiallyPaid') AND coalesce(partyName, '') <> '' GROUP BY 1, 2, 3",
                      3),
             "party totals");
  // A line without a product name shares a row with lines really named "Unknown", so organisation
  // "b" starts with 5 + 6 = 11 over 2 lines.
  expectSame(keptRows(db, "SELECT orgId, productName, total, lines FROM SoldProductTotal", 2),
             keptRows(db,
                      "SELECT i.orgId, coalesce(l.productName, 'Unknown'), total(l.lineTotal), count(*) FROM Invoice i "
                      "JOIN Invoice_items l ON l._parent = i.id WHERE i.type = 'sale' AND i.status IN "
                      "('confirmed', 'paid', 'partiallyPaid') GROUP BY 1, 2",
                      2),
             "product totals");
}

InvoiceLine soldLine(std::optional<std::string> product, double total) {
  InvoiceLine line;
  line.productName = std::move(product);
  line.quantity = 1;
  line.rate = total;
  line.lineTotal = total;
  return line;
}

Invoice invoiceOf(const std::string& orgId, const std::string& number, InvoiceType type, InvoiceStatus status,
                  const std::string& party, std::vector<InvoiceLine> lines) {
  Invoice invoice;
  invoice.orgId = orgId;
  invoice.invoiceNumber = number;
  invoice.type = type;
  invoice.status = status;
  invoice.partyName = party;
  invoice.date = DateTime::local(2025, 3, 1, 10);
  // The total has to be added up before the lines are moved away in the next statement.
  for (const InvoiceLine& line : lines) invoice.grandTotal += line.lineTotal;
  invoice.items = std::move(lines);
  return invoice;
}

class KeptTotalsTest : public ::testing::Test {
 protected:
  // The path is the same on each call, so a second call reopens the books the test has already
  // written.
  void open() { db_ = openLedgerDatabase((dir_ / "books.db").string(), nullptr, {}); }
  void SetUp() override { open(); }

  // A small organisation of every kind of row, and a second organisation's sale.
  void writeBooks() {
    LedgerDatabase books(*db_);
    books.write([&] {
      const auto invoices = books.invoices();
      // The sales cover the three statuses that count and two that don't, a missing party and a
      // missing product. Organisation "b" reuses the number S-1 and the party Asha, so totals that
      // mixed up organisations would show.
      std::vector<Invoice> all = {
          invoiceOf("a", "S-1", InvoiceType::sale, InvoiceStatus::paid, "Asha", {soldLine("Rice", 100), soldLine("Tea", 20.5)}),
          invoiceOf("a", "S-2", InvoiceType::sale, InvoiceStatus::partiallyPaid, "Asha", {soldLine("Rice", 50)}),
          invoiceOf("a", "S-3", InvoiceType::sale, InvoiceStatus::confirmed, "", {soldLine(std::nullopt, 7)}),
          invoiceOf("a", "S-4", InvoiceType::sale, InvoiceStatus::draft, "Bikash", {soldLine("Rice", 900)}),
          invoiceOf("a", "S-5", InvoiceType::sale, InvoiceStatus::cancelled, "Bikash", {soldLine("Tea", 300)}),
          invoiceOf("a", "P-1", InvoiceType::purchase, InvoiceStatus::paid, "Vendor", {soldLine("Rice", 400)}),
          invoiceOf("a", "R-1", InvoiceType::salesReturn, InvoiceStatus::paid, "Asha", {soldLine("Rice", 10)}),
          invoiceOf("b", "S-1", InvoiceType::sale, InvoiceStatus::paid, "Asha", {soldLine("Unknown", 5), soldLine(std::nullopt, 6)}),
      };
      invoices.putAll(all);
      for (int i = 0; i < 3; ++i) {
        Expense expense;
        expense.orgId = "a";
        expense.expenseNumber = "E-" + std::to_string(i);
        books.expenses().put(expense);
        Voucher voucher;
        // Two vouchers go to "a" and one to "b".
        voucher.orgId = i == 2 ? "b" : "a";
        voucher.voucherNumber = "V-" + std::to_string(i);
        books.vouchers().put(voucher);
        Product product;
        product.orgId = "a";
        product.name = "Product " + std::to_string(i);
        product.sku = "SKU-" + std::to_string(i);
        // Product 1 is inactive, and below Customer 0 is, which leaves two active of each.
        product.isActive = i != 1;
        books.products().put(product);
        Customer customer;
        customer.orgId = "a";
        customer.name = "Customer " + std::to_string(i);
        customer.isActive = i != 0;
        books.customers().put(customer);
      }
    });
  }

  // The organisation is part of the lookup because both have an invoice S-1.
  std::optional<Invoice> invoiceNumbered(const std::string& orgId, const std::string& number) {
    return LedgerDatabase(*db_).invoices().filter().orgIdEqualTo(orgId).invoiceNumberEqualTo(number).findFirst();
  }

  // Declared before the database so that it is destroyed after it: the file is closed before its
  // directory object goes.
  testing::TempDir dir_;
  std::unique_ptr<db::Database> db_;
};

TEST_F(KeptTotalsTest, FollowEveryWrite) {
  writeBooks();
  expectKeptMatchesRows(*db_, "written");
  // Five sales, a purchase and a return; the counts include the draft and the cancelled sale,
  // which the totals leave out.
  EXPECT_EQ(KeptTotals::count(*db_, "Invoice", "a"), 7);
  // Seven less P-1. No invoice is a purchaseReturn, and naming that kind must not matter.
  EXPECT_EQ(KeptTotals::countExcept(*db_, "Invoice", "a", {"purchase", "purchaseReturn"}), 6);
  EXPECT_EQ(KeptTotals::count(*db_, "Product", "a", {KeptTotals::kActive}), 2);
  EXPECT_EQ(KeptTotals::count(*db_, "Voucher", "b"), 1);

  LedgerDatabase books(*db_);
  const auto invoices = books.invoices();
  // The steps run later, in this order, and each reads its record afresh, so it builds on what the
  // earlier ones left.
  const std::vector<std::pair<const char*, std::function<void()>>> steps = {
      {"a sale voided", [&] {
         // S-1 held the only counted Tea in "a", so that product's row must vanish, not stay at
         // zero; Rice falls from 150 to 50.
         Invoice sale = *invoiceNumbered("a", "S-1");
         sale.status = InvoiceStatus::cancelled;
         invoices.put(sale);
       }},
      {"a draft confirmed with new lines and another party", [&] {
         // The old Rice line of 900 was never counted, so replacing it must not subtract anything.
         Invoice draft = *invoiceNumbered("a", "S-4");
         draft.status = InvoiceStatus::confirmed;
         draft.partyName = "Asha";
         draft.items = {soldLine("Tea", 12.25), soldLine("Salt", 3)};
         // The party totals add up this field and the product totals add up the lines, so it is
         // set to 12.25 + 3 to agree with them.
         draft.grandTotal = 15.25;
         invoices.put(draft);
       }},
      {"a purchase turned into a sale", [&] {
         // Vendor's row must move from purchases to sales, and Rice in "a" gains 400.
         Invoice purchase = *invoiceNumbered("a", "P-1");
         purchase.type = InvoiceType::sale;
         invoices.put(purchase);
       }},
      {"a sale moved to the other organisation", [&] {
         // Both organisations change in one write: 50 of Rice leaves "a" and appears in "b".
         Invoice sale = *invoiceNumbered("a", "S-2");
         sale.orgId = "b";
         invoices.put(sale);
       }},
      {"a sale deleted", [&] { invoices.remove(invoiceNumbered("a", "S-3")->id); }},
      {"a sale stored again under its id, as sync and restores do", [&] {
         // The record is read before it is removed, so the copy still carries the id it is stored
         // under again. The extra line raises Rice in "b" from 50 to 51, while grandTotal stays
         // 11.
         Invoice sale = *invoiceNumbered("b", "S-1");
         invoices.remove(sale.id);
         sale.items.push_back(soldLine("Rice", 1));
         invoices.put(sale);
       }},
      {"a product and a customer switched", [&] {
         // The first by name are Product 0, which is switched off, and Customer 0, which is
         // switched on.
         Product product = *books.products().filter().orgIdEqualTo("a").sortByName().findFirst();
         product.isActive = !product.isActive;
         books.products().put(product);
         Customer customer = *books.customers().filter().orgIdEqualTo("a").sortByName().findFirst();
         customer.isActive = !customer.isActive;
         books.customers().put(customer);
         books.expenses().remove(books.expenses().filter().orgIdEqualTo("a").findFirst()->id);
       }},
  };
  for (const auto& [step, write] : steps) {
    books.write(write);
    expectKeptMatchesRows(*db_, step);
  }

  books.write([&] {
    invoices.clear();
    books.products().clear();
  });
  expectKeptMatchesRows(*db_, "cleared");
  // Zero, not an empty optional: the totals exist and simply hold no invoices for "a".
  EXPECT_EQ(KeptTotals::count(*db_, "Invoice", "a"), 0);
  // "Customer 0" was switched on.
  EXPECT_EQ(KeptTotals::count(*db_, "Customer", "a", {KeptTotals::kActive}), 3);
}

TEST_F(KeptTotalsTest, BuiltFromTheRowsOfOlderBooksOnOpen) {
  writeBooks();
  // Books from before the totals: none of their tables or triggers.
  std::vector<std::string> kept;
  {
    // The names are collected first and dropped after the statement is finalized, because SQLite
    // refuses to drop a table while a read is still running.
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db_->handle(), "SELECT type, name FROM sqlite_master WHERE name LIKE 'Kept%' OR name IN "
                       "('InvoicePartyTotal', 'SoldProductTotal')", -1, &stmt, nullptr);
    while (sqlite3_step(stmt) == SQLITE_ROW) {
      kept.push_back(std::string("DROP ") + reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)) + " \"" +
                     reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1)) + "\"");
    }
    sqlite3_finalize(stmt);
  }
  // Guards the setup: if the query found nothing, the test would go on with the totals still in
  // place.
  ASSERT_GT(kept.size(), 3u);
  for (const std::string& drop : kept) db_->exec(drop);
  EXPECT_FALSE(KeptTotals::exists(*db_));
  EXPECT_FALSE(KeptTotals::available(*db_));
  // Without the totals there is no answer, which a caller can tell from a count of 0.
  EXPECT_EQ(KeptTotals::count(*db_, "Invoice", "a"), std::nullopt);

  // Closes the file first; open() on its own would open the second connection before the
  // assignment released the first.
  db_.reset();
  open();
  expectKeptMatchesRows(*db_, "reopened");
  EXPECT_EQ(KeptTotals::count(*db_, "Customer", "a", {KeptTotals::kActive}), 2);
}

// The file holds only the Product collection, so even an explicit ensure() must create nothing,
// and a count of products has no answer either.
TEST(KeptTotalsPartialTest, ADatabaseWithoutEveryCollectionKeepsNothing) {
  testing::TempDir dir;
  const auto db = db::Database::open((dir / "products.db").string(), {Product::schema()}, nullptr);
  KeptTotals::ensure(*db);
  EXPECT_FALSE(KeptTotals::exists(*db));
  EXPECT_FALSE(KeptTotals::available(*db));
  EXPECT_EQ(KeptTotals::count(*db, "Product", "a"), std::nullopt);
}

}  // namespace
}  // namespace quellix
