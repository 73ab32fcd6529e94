#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "core/storage/backup_document.h"
#include "core/util/money.h"
#include "invoice_fixture.h"

namespace quellix::testing {

// Whose books the invariants read: the organisation and the products and parties a run uses.
struct BooksUnderTest {
  std::string orgId;
  std::vector<int64_t> products;
  std::vector<int64_t> customers;
  std::vector<int64_t> vendors;
  // FIFO books that never sell short nor adjust: the open batches hold exactly the stock.
  bool batchesHoldTheStock = false;
  // Under FIFO the stock value of a product is what its open batches are worth.
  bool fifo = false;
  // Products whose stock has been below zero at some time: goods sold short were valued at a
  // cost price, not drawn from batches, so their value need not follow the batches.
  std::set<int64_t> wentShort;
};

// What a batch still holds is worth the value it came in at, in proportion to what is left, in
// cents (a whole batch is worth exactly its posted value, share of a discount included).
// A half cent rounds away from zero, as every amount the books post does.
inline int64_t heldCents(const StockEntry& batch) {
  if (batch.remainingQuantity < 0.00001) return 0;
  if (batch.remainingQuantity >= batch.quantity) return money::toCents(batch.totalValue);
  return money::toCents(batch.totalValue * (batch.remainingQuantity / batch.quantity));
}

// What must hold of the books after any operation of the services, refused or not, read from
// `db` alone: every entry balances exactly in cents and the books as a whole do; each ledger is
// the sum of its lines; each product's stock is the sum of its movements (and of its open batches
// under FIFO); "Inventory" holds the stock's value; each party's balance is its ledger's, and the
// parties without one share the common receivable and payable.
inline void expectBooksAgree(db::Database& db, const BooksUnderTest& books, const std::string& after) {
  auto ledgerNamed = [&](const char* name) {
    return db.collection<Ledger>().filter().orgIdEqualTo(books.orgId).nameEqualTo(name).findFirst();
  };
  std::map<int64_t, double> journal;
  for (const JournalEntry& e : db.collection<JournalEntry>().filter().findAll()) {
    int64_t debits = 0;
    int64_t credits = 0;
    for (const JournalLine& l : e.lines) {
      journal[*l.ledgerId] += l.debit - l.credit;
      ASSERT_NEAR(l.debit * 100, std::round(l.debit * 100), 1e-6) << e.voucherNumber << " after " << after;
      ASSERT_NEAR(l.credit * 100, std::round(l.credit * 100), 1e-6) << e.voucherNumber << " after " << after;
      debits += std::llround(l.debit * 100);
      credits += std::llround(l.credit * 100);
    }
    ASSERT_EQ(debits, credits) << e.voucherNumber << " after " << after;
  }
  double sum = 0;
  for (const Ledger& l : db.collection<Ledger>().filter().orgIdEqualTo(books.orgId).findAll()) {
    sum += l.currentBalance;
    ASSERT_NEAR(l.currentBalance, journal[l.id], 0.01) << l.name << " after " << after;
  }
  ASSERT_NEAR(sum, 0, 0.01) << "after " << after;

  double stockValue = 0;
  for (int64_t id : books.products) {
    const Product p = *db.collection<Product>().get(id);
    double moved = 0;
    for (const StockEntry& e : db.collection<StockEntry>().filter().productIdEqualTo(id).findAll()) moved += e.quantity;
    ASSERT_NEAR(p.currentStock, moved, 0.001) << p.name << " after " << after;
    if (books.batchesHoldTheStock) {
      double held = 0;
      for (const StockEntry& b : db.collection<StockEntry>().filter().availableBatches(books.orgId, id).findAll()) {
        held += b.remainingQuantity;
      }
      ASSERT_NEAR(p.currentStock, held, 0.001) << p.name << "'s batches after " << after;
    }
    if (!books.wentShort.count(id)) {
      // The value follows the goods to the cent: the open batches' worth under FIFO, and nothing
      // once the goods are all gone.
      if (books.fifo) {
        int64_t held = 0;
        for (const StockEntry& b : db.collection<StockEntry>().filter().availableBatches(books.orgId, id).findAll()) {
          held += heldCents(b);
        }
        ASSERT_EQ(std::llround(p.stockValue * 100), held) << p.name << "'s value and batches after " << after;
      }
      if (std::fabs(p.currentStock) < 0.001) {
        ASSERT_EQ(std::llround(p.stockValue * 100), 0) << p.name << " has value and no stock after " << after;
      }
    }
    stockValue += p.stockValue;
  }
  // Discounted purchases included, the goods on hand are worth what "Inventory" holds, to the cent.
  const auto inventory = ledgerNamed("Inventory");
  ASSERT_EQ(std::llround((inventory ? inventory->currentBalance : 0) * 100), std::llround(stockValue * 100)) << after;

  double sharedReceivable = 0;
  for (int64_t id : books.customers) {
    const Customer c = *db.collection<Customer>().get(id);
    if (c.ledgerId) {
      ASSERT_EQ(c.currentBalance, db.collection<Ledger>().get(*c.ledgerId)->currentBalance)
          << c.name << " after " << after;
    } else {
      sharedReceivable += c.currentBalance;
    }
  }
  double sharedPayable = 0;
  for (int64_t id : books.vendors) {
    const Vendor v = *db.collection<Vendor>().get(id);
    if (v.ledgerId) {
      ASSERT_EQ(v.currentBalance, -db.collection<Ledger>().get(*v.ledgerId)->currentBalance)
          << v.name << " after " << after;
    } else {
      sharedPayable += v.currentBalance;
    }
  }
  const auto receivable = ledgerNamed("Accounts Receivable");
  const auto payable = ledgerNamed("Accounts Payable");
  ASSERT_NEAR(receivable ? receivable->currentBalance : 0, sharedReceivable, 0.01) << after;
  ASSERT_NEAR(payable ? -payable->currentBalance : 0, sharedPayable, 0.01) << after;
}

// Every record of every collection as a backup carries it, without the ids an import gives
// afresh.
inline Json booksContents(db::Database& db) {
  Json out = Json::object();
  forEachBackupSection([&]<typename T>(BackupSection<T> section) {
    Json rows = Json::array();
    for (const T& row : db.collection<T>().filter().findAll()) rows.push_back(row.toJson());
    out[section.key] = std::move(rows);
  });
  return out;
}

// The invoice fixture for seeded random runs: a few products, a bank ledger, two customers and
// two vendors (one of each with a ledger of its own), the random choices a run makes, and the
// invariants above.
class RandomBooksTest : public InvoiceTest {
 protected:
  RandomBooksTest(unsigned seed, InventoryValuationMethod method, const std::vector<std::string>& productNames,
                  bool batchesHoldTheStock = false)
      : rng_(seed) {
    setValuation(method);
    fifo_ = method == InventoryValuationMethod::fifo;
    for (const std::string& name : productNames) products_.push_back(addProduct(name, 5).id);
    bank_ = addPartyLedger("Bank", "Current Assets");
    customers_ = {addCustomer("Asha").id, addCustomer("Bina", false).id};
    vendors_ = {addVendor("Hari").id, addVendor("Gita", false).id};
    batchesHoldTheStock_ = batchesHoldTheStock;
  }

  int uniform(int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng_); }
  bool chance(double p) { return std::bernoulli_distribution(p)(rng_); }
  // Whole cents, so totals add up exactly enough for the 0.01 tolerance.
  double money(int lowCents, int highCents) { return uniform(lowCents, highCents) / 100.0; }
  // Half units: quantities whose sums stay clear of the 0.001 stock tolerance.
  double quantity(int highHalves) { return uniform(1, highHalves) / 2.0; }
  template <typename T>
  const T& any(const std::vector<T>& from) {
    return from[static_cast<size_t>(uniform(0, static_cast<int>(from.size()) - 1))];
  }

  // Runs one operation of a run. One the services refuse (with an Error) must have stored
  // nothing; either way the books must agree afterwards. `refusal` is that refusal, or null.
  void runStep(const std::string& what, const std::function<void()>& operation, std::exception_ptr& refusal) {
    const Footprint before = footprint();
    refusal = nullptr;
    try {
      operation();
    } catch (const Error&) {
      refusal = std::current_exception();
    }
    if (refusal) {
      ASSERT_EQ(footprint(), before) << "a refused " << what << " stored something";
    }
    for (int64_t id : products_) {
      if (product(id).currentStock < -0.001) wentShort_.insert(id);
    }
    expectBooksAgree(what);
  }

  BooksUnderTest books() const {
    return {orgId(), products_, customers_, vendors_, batchesHoldTheStock_, fifo_, wentShort_};
  }
  void expectBooksAgree(const std::string& after) { testing::expectBooksAgree(db(), books(), after); }

  // Exports the books as a backup and imports it into fresh books of the same user: they hold the
  // same records, and the invariants hold there too.
  void expectBackupRoundTripKeepsTheBooks(const std::string& after) {
    std::exception_ptr failure;
    std::filesystem::path file;
    storage_.service().exportData({}, [&](std::exception_ptr error, std::filesystem::path written) {
      failure = error;
      file = std::move(written);
    });
    storage_.scheduler().runPending();
    ASSERT_FALSE(failure) << "the export after " << after << " failed";
    ASSERT_FALSE(file.empty()) << "the export after " << after << " did not end";

    StorageFixture fresh(false);
    bool imported = false;
    fresh.service().importData(file, "user-1", [&](std::exception_ptr error) {
      failure = error;
      imported = true;
    });
    fresh.scheduler().runPending();
    ASSERT_TRUE(imported) << "the import after " << after << " did not end";
    ASSERT_FALSE(failure) << "the import after " << after << " failed";
    std::filesystem::remove(file);

    ASSERT_EQ(booksContents(fresh.db()), booksContents(db())) << "the backup after " << after << " lost something";
    ASSERT_NO_FATAL_FAILURE(testing::expectBooksAgree(fresh.db(), books(), "the backup after " + after));
  }

  std::mt19937 rng_;
  std::vector<int64_t> products_;
  std::vector<int64_t> customers_;
  std::vector<int64_t> vendors_;
  int64_t bank_ = 0;
  bool batchesHoldTheStock_ = false;
  bool fifo_ = false;
  std::set<int64_t> wentShort_;
};

}  // namespace quellix::testing
