#include <algorithm>
#include <exception>
#include <filesystem>
#include <random>
#include <set>
#include <stdexcept>
#include <tuple>

#include "core/accounting/transaction_list_providers.h"
#include "core/accounting/transaction_list_service.h"
#include "core/model/read_model_query.h"
#include "core/model/transaction_search_text.h"
#include "read_model_fixture.h"

namespace quellix::testing {
namespace {

class TransactionListTest : public ReadModelTest {
 protected:
  GlobalTransactionQuery query(int page, std::optional<std::string> search = std::nullopt,
                               std::optional<TransactionCategory> category = std::nullopt) {
    return GlobalTransactionQuery{orgId(), page, 20, std::move(search), category};
  }
  std::vector<GlobalTransactionItem> page(int number, std::optional<std::string> search = std::nullopt,
                                          std::optional<TransactionCategory> category = std::nullopt) {
    return service_.getTransactions(query(number, std::move(search), category));
  }
  int64_t count(std::optional<std::string> search = std::nullopt,
                std::optional<TransactionCategory> category = std::nullopt) {
    return service_.getTransactionsCount(query(1, std::move(search), category));
  }
  static std::vector<std::string> numbers(const std::vector<GlobalTransactionItem>& rows) {
    std::vector<std::string> out;
    for (const auto& row : rows) out.push_back(row.documentNumber);
    return out;
  }

  // A backup of the books as they are, for importing later.
  struct BackupFile {
    std::filesystem::path path;
  };
  BackupFile exportBooks() {
    BackupFile out;
    storage_.service().exportData({}, [&](std::exception_ptr error, std::filesystem::path file) {
      EXPECT_FALSE(error);
      out.path = std::move(file);
    });
    storage_.scheduler().runPending();
    EXPECT_FALSE(out.path.empty());
    return out;
  }
  // "" on success, else the failure's message.
  std::string importBooks(const BackupFile& file) {
    std::string message = "(not finished)";
    storage_.service().importData(file.path, "user-1", [&](std::exception_ptr error) {
      message.clear();
      if (error) {
        try {
          std::rethrow_exception(error);
        } catch (const std::exception& e) {
          message = e.what();
        }
      }
    });
    storage_.scheduler().runPending();
    return message;
  }

  // `n` sales to `party`, BULK-0 and on, a second apart from the day before `day`: for writing
  // inside a transaction.
  void putBulkSales(int n, const std::string& party, DateTime day) {
    for (int i = 0; i < n; ++i) {
      Invoice bulk;
      bulk.orgId = orgId();
      bulk.type = InvoiceType::sale;
      bulk.invoiceNumber = "BULK-" + std::to_string(i);
      bulk.partyName = party;
      bulk.date = day.addDays(-1).addSeconds(i);
      db().collection<Invoice>().put(bulk);
    }
  }

  GlobalTransactionsService service_{storage_.servicePtr()};
};

TEST_F(TransactionListTest, RowsOfEveryKindCarryTheirPartyLabelAndAmount) {
  const DateTime day = DateTime::local(2024, 6, 10, 9);
  putInvoice(InvoiceType::sale, "INV-1", day, 100);
  putInvoice(InvoiceType::salesReturn, "CN-1", day.addSeconds(1), 10);
  putInvoice(InvoiceType::purchase, "PUR-1", day.addSeconds(2), 200, 0, InvoiceStatus::cancelled, "Supplier Co");
  putInvoice(InvoiceType::purchaseReturn, "DN-1", day.addSeconds(3), 20);
  putExpense("EXP-1", day.addSeconds(4), 50);
  putExpense("EXP-2", day.addSeconds(5), 60, 0, std::string("Landlord"), true);
  putVoucher(VoucherType::receipt, "RCPT-1", day.addSeconds(6), 70);
  putVoucher(VoucherType::payment, "PAY-1", day.addSeconds(7), 80);
  putVoucher(VoucherType::contra, "CON-1", day.addSeconds(8), 90);

  const auto rows = page(1);
  struct Row {
    const char* number;
    TransactionCategory category;
    const char* party;
    double amount;
    const char* label;
  };
  // Newest first; cancelled documents stay, with their full amount.
  const std::vector<Row> expected = {
      {"CON-1", TransactionCategory::voucher, "CONTRA", 90, "Contra"},
      {"PAY-1", TransactionCategory::voucher, "PAYMENT", 80, "Payment"},
      {"RCPT-1", TransactionCategory::voucher, "RECEIPT", 70, "Receipt"},
      {"EXP-2", TransactionCategory::expense, "Landlord", 60, "Expense"},
      {"EXP-1", TransactionCategory::expense, "Operating Expense", 50, "Expense"},
      {"DN-1", TransactionCategory::purchase, "Ram Traders", 20, "Debit Note"},
      {"PUR-1", TransactionCategory::purchase, "Supplier Co", 200, "Purchase Bill"},
      {"CN-1", TransactionCategory::sale, "Ram Traders", 10, "Credit Note"},
      {"INV-1", TransactionCategory::sale, "Ram Traders", 100, "Sales Invoice"},
  };
  ASSERT_EQ(rows.size(), expected.size());
  for (size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(expected[i].number);
    EXPECT_EQ(rows[i].documentNumber, expected[i].number);
    EXPECT_EQ(rows[i].category, expected[i].category);
    EXPECT_EQ(rows[i].partyName, expected[i].party);
    EXPECT_DOUBLE_EQ(rows[i].amount, expected[i].amount);
    EXPECT_EQ(rows[i].typeLabel, expected[i].label);
    EXPECT_EQ(rows[i].date, day.addSeconds(static_cast<int64_t>(expected.size() - 1 - i)));
  }
  EXPECT_EQ(rows.back().id, std::to_string(db().collection<Invoice>().filter().invoiceNumberEqualTo("INV-1").findFirst()->id));
  EXPECT_EQ(enumToString(TransactionCategory::voucher), "TransactionCategory.voucher");

  struct Filter {
    std::optional<std::string> search;
    std::optional<TransactionCategory> category;
    std::vector<std::string> numbers;
  };
  const std::vector<Filter> filters = {
      {std::nullopt, TransactionCategory::sale, {"CN-1", "INV-1"}},
      {std::nullopt, TransactionCategory::purchase, {"DN-1", "PUR-1"}},
      {std::nullopt, TransactionCategory::expense, {"EXP-2", "EXP-1"}},
      {std::nullopt, TransactionCategory::voucher, {"CON-1", "PAY-1", "RCPT-1"}},
      {std::string("bill"), std::nullopt, {"PUR-1"}},                      // by the label alone
      {std::string("PAY"), std::nullopt, {"PAY-1"}},                       // party, label and number
      {std::string("lord"), std::nullopt, {"EXP-2"}},                      // payee
      {std::string("operating"), TransactionCategory::expense, {"EXP-1"}},  // the stand-in payee
      {std::string("note"), TransactionCategory::sale, {"CN-1"}},           // search and category together
      {std::string(""), TransactionCategory::voucher, {"CON-1", "PAY-1", "RCPT-1"}},  // empty: no filter
      {std::string("nothing like it"), std::nullopt, {}},
  };
  for (const Filter& f : filters) {
    SCOPED_TRACE(f.search.value_or("<none>"));
    EXPECT_EQ(numbers(page(1, f.search, f.category)), f.numbers);
    EXPECT_EQ(count(f.search, f.category), static_cast<int64_t>(f.numbers.size()));
  }
}

TEST_F(TransactionListTest, DocumentsOfOneInstantPageOnceEach) {
  const DateTime day = DateTime::local(2024, 6, 10, 12);
  for (int i = 0; i < 15; ++i) {
    putInvoice(InvoiceType::sale, "INV-" + std::to_string(i), day, 10);
    putExpense("EXP-" + std::to_string(i), day, 10);
    putVoucher(VoucherType::receipt, "RCPT-" + std::to_string(i), day, 10);
  }
  std::set<std::string> seen;
  std::vector<size_t> sizes;
  for (int p = 1; p <= 4; ++p) {
    const auto rows = page(p);
    sizes.push_back(rows.size());
    for (const auto& row : rows) EXPECT_TRUE(seen.insert(row.documentNumber).second) << row.documentNumber;
  }
  EXPECT_EQ(sizes, (std::vector<size_t>{20, 20, 5, 0}));
  EXPECT_EQ(seen.size(), 45u);
  EXPECT_EQ(count(), 45);
  EXPECT_EQ(numbers(page(0)), numbers(page(1)));
  EXPECT_EQ(numbers(page(-3)), numbers(page(1)));

  // A search that takes in every row pages the same way.
  std::vector<size_t> searched;
  for (int p = 1; p <= 3; ++p) searched.push_back(page(p, std::string("-")).size());
  EXPECT_EQ(searched, (std::vector<size_t>{20, 20, 5}));

  // The search is applied before the page is cut: 15 receipts, pages of 15 and 0.
  EXPECT_EQ(page(1, std::string("rcpt")).size(), 15u);
  EXPECT_TRUE(page(2, std::string("rcpt")).empty());
  EXPECT_EQ(count(std::string("rcpt")), 15);
}

TEST_F(TransactionListTest, PagesFollowOneOrderAcrossTheThreeCollections) {
  // Dates from a few instants, so that many rows tie on the date and ids repeat across collections.
  struct Key {
    int64_t date;
    int64_t id;
    int source;
    std::string number;
  };
  std::vector<Key> expected;
  for (int i = 0; i < 70; ++i) {
    const DateTime date = DateTime::local(2024, 6, 1 + (i * 7) % 5, 9);
    const std::string number = "D-" + std::to_string(i);
    if (i % 3 == 0) {
      expected.push_back({date.microsecondsSinceEpoch(), putInvoice(InvoiceType::sale, number, date, 1).id, 0, number});
    } else if (i % 3 == 1) {
      expected.push_back({date.microsecondsSinceEpoch(), putExpense(number, date, 1).id, 1, number});
    } else {
      expected.push_back({date.microsecondsSinceEpoch(), putVoucher(VoucherType::contra, number, date, 1).id, 2, number});
    }
  }
  std::sort(expected.begin(), expected.end(), [](const Key& a, const Key& b) {
    return std::tie(a.date, a.id, a.source) > std::tie(b.date, b.id, b.source);
  });
  std::vector<std::string> want;
  for (const Key& k : expected) want.push_back(k.number);
  std::vector<std::string> got;
  for (int p = 1; p <= 4; ++p) {
    for (const auto& row : page(p)) got.push_back(row.documentNumber);
  }
  EXPECT_EQ(got, want);
}

TEST_F(TransactionListTest, StreamAndProvidersRecomputeOnce300msAfterABurst) {
  std::vector<size_t> streamed;
  Subscription stream = service_.getTransactionsStream(
      query(1), [&](const AsyncValue<std::vector<GlobalTransactionItem>>& v) { streamed.push_back(v.value().size()); });
  std::vector<int64_t> counted;
  Subscription countStream =
      service_.getTransactionsCountStream(query(1), [&](const AsyncValue<int64_t>& v) { counted.push_back(v.value()); });
  std::vector<size_t> provided;
  Subscription listener = container_.listen(
      globalTransactionsProvider(query(1)),
      [&](const AsyncValue<std::vector<GlobalTransactionItem>>& v) {
        if (!v.isLoading()) provided.push_back(v.value().size());
      },
      true);

  // A new listener computes at once, and again 300 ms later.
  settle();
  EXPECT_EQ(streamed, (std::vector<size_t>{0}));
  advance(300);
  EXPECT_EQ(streamed, (std::vector<size_t>{0, 0}));
  EXPECT_EQ(counted, (std::vector<int64_t>{0, 0}));

  putInvoice(InvoiceType::sale, "INV-1", now(), 10);
  settle();
  advance(200);
  putExpense("EXP-1", now(), 10);
  settle();
  advance(299);
  EXPECT_EQ(streamed.size(), 2u);
  EXPECT_EQ(provided, (std::vector<size_t>{0}));
  advance(1);
  EXPECT_EQ(streamed, (std::vector<size_t>{0, 0, 2}));
  EXPECT_EQ(counted, (std::vector<int64_t>{0, 0, 2}));
  EXPECT_EQ(provided, (std::vector<size_t>{0, 2}));
  container_.read(globalTransactionsCountProvider(query(1)));  // counted off the UI thread
  settle();
  EXPECT_EQ(container_.read(globalTransactionsCountProvider(query(1))).value(), 2);

  // Detached: no timer, no more results.
  stream.cancel();
  putVoucher(VoucherType::payment, "PAY-1", now(), 5);
  settle();
  advance(1000);
  EXPECT_EQ(streamed.size(), 3u);
  EXPECT_EQ(counted.back(), 3);
  EXPECT_EQ(provided.back(), 3u);
}

TEST_F(TransactionListTest, QueriesDifferingOnlyInPageSizeAreOneKey) {
  GlobalTransactionQuery a = query(2, std::string("x"));
  GlobalTransactionQuery b = a;
  b.pageSize = 50;
  EXPECT_EQ(a, b);
  EXPECT_FALSE(a < b || b < a);
  b.category = TransactionCategory::sale;
  EXPECT_NE(a, b);
}

// The kept search texts must find exactly what folding every document's texts finds: the same
// pages and counts with and without them, for every length of text (one and two characters are
// scanned, longer ones looked up; a broad one walks the list), in every script, after edits and
// removals, and never another organisation's documents.
TEST_F(TransactionListTest, KeptSearchTextsFindWhatFoldingFinds) {
  const DateTime day = DateTime::local(2024, 6, 10, 9);
  putInvoice(InvoiceType::sale, "INV-A", day, 100, 0, InvoiceStatus::paid, "राम ट्रेडर्स");
  putInvoice(InvoiceType::purchase, "PUR-A", day.addSeconds(1), 100, 0, InvoiceStatus::confirmed, "রহিম স্টোর");
  Invoice renamed =
      putInvoice(InvoiceType::sale, "INV-B", day.addSeconds(2), 100, 0, InvoiceStatus::paid, "ÄRGER GmbH");
  const Invoice removed = putInvoice(InvoiceType::salesReturn, "CN-A", day.addSeconds(3), 10);
  putExpense("EXP-A", day.addSeconds(4), 50, 0, std::string("Straße Café"));
  putVoucher(VoucherType::payment, "PAY-A", day.addSeconds(5), 80);
  db().write([&] {
    putBulkSales(2'100, "Walk-in", day);  // more than a sorted page takes: a broad search walks the list
    Invoice foreign;
    foreign.orgId = "another-org";
    foreign.type = InvoiceType::sale;
    foreign.invoiceNumber = "INV-FOREIGN";
    foreign.partyName = "राम ट्रेडर्स";
    foreign.date = day;
    db().collection<Invoice>().put(foreign);
    renamed.partyName = "Ärger und Söhne";
    db().collection<Invoice>().put(renamed);
    db().collection<Invoice>().remove(removed.id);
  });

  const std::vector<std::string> texts = {"a",  "ä",    "ss",      "ÄR",    "राम", "र",    "রহিম",    "ম স", "inv",
                                          "-a", "bulk", "bulk-20", "söhne", "GER", "note", "payment", "ß",   "x"};
  const std::vector<std::optional<TransactionCategory>> categories = {std::nullopt, TransactionCategory::sale,
                                                                      TransactionCategory::purchase};
  auto results = [&] {
    std::vector<std::pair<std::vector<std::string>, int64_t>> out;
    for (const std::string& text : texts) {
      for (const auto& category : categories) {
        std::vector<std::string> rows;
        for (int p : {1, 2, 60}) {
          for (const std::string& number : numbers(page(p, text, category))) rows.push_back(number);
        }
        out.emplace_back(rows, count(text, category));
      }
    }
    return out;
  };
  ASSERT_TRUE(TransactionSearchText::available(db()));
  const auto kept = results();
  EXPECT_EQ(kept[3 * 3].second, 1);  // "ÄR": the renamed party alone
  EXPECT_EQ(kept[4 * 3].second, 1);  // "राम": not the other organisation's
  EXPECT_EQ(kept[10 * 3].second, 2'100);
  db().write([&] { TransactionSearchText::dropForBulkWrite(db()); });
  ASSERT_FALSE(TransactionSearchText::available(db()));
  const auto folded = results();
  for (size_t i = 0; i < kept.size(); ++i) {
    EXPECT_EQ(kept[i], folded[i]) << texts[i / categories.size()] << ", category " << i % categories.size();
  }
}

// The pages and counts from the search texts held in memory must stay what folding every
// document's texts gives after every kind of write: documents posted and voided through the services, edited,
// moved to another kind or organisation, removed, a burst of many, a write rolled back, the
// books replaced by a backup's import, and books from before the log of written documents.
TEST_F(TransactionListTest, HeldSearchTextsFindWhatFoldingFindsAfterEveryWrite) {
  const std::vector<std::string> texts = {"a", "ra", "ram", "straße", "ss", "ä", "राम", "রহিম", "inv", "exp", "pay",
                                          "receipt", "sales invoice", "-0", "bulk-1", "x"};
  const std::vector<std::optional<TransactionCategory>> categories = {
      std::nullopt, TransactionCategory::sale, TransactionCategory::purchase, TransactionCategory::expense,
      TransactionCategory::voucher};
  struct RolledBack : std::runtime_error {
    RolledBack() : std::runtime_error("rolled back") {}
  };
  using Found = std::pair<std::vector<std::string>, int64_t>;  // page 1 and the count
  auto find = [&](const std::string& text, const std::optional<TransactionCategory>& category) {
    return Found(numbers(page(1, text, category)), count(text, category));
  };
  auto expectFoldingResults = [&](const std::string& step) {
    std::vector<Found> held;
    for (const std::string& text : texts) {
      for (const auto& category : categories) held.push_back(find(text, category));
    }
    ASSERT_GT(service_.searchMemory().memoryBytes(), 0U) << step;
    // The folding path, inside a transaction that drops the kept texts and is then rolled back.
    std::vector<Found> folded;
    EXPECT_THROW(db().write([&] {
      TransactionSearchText::dropForBulkWrite(db());
      for (const std::string& text : texts) {
        for (const auto& category : categories) folded.push_back(find(text, category));
      }
      throw RolledBack();
    }),
                 RolledBack);
    ASSERT_TRUE(TransactionSearchText::available(db()));
    ASSERT_EQ(held.size(), folded.size());
    for (size_t i = 0; i < held.size(); ++i) {
      EXPECT_EQ(held[i], folded[i]) << step << ": \"" << texts[i / categories.size()] << "\", category "
                                    << i % categories.size();
    }
  };

  const DateTime day = DateTime::local(2024, 6, 10, 9);
  putInvoice(InvoiceType::sale, "INV-1", day, 100, 0, InvoiceStatus::paid, "राम ट्रेडर्स");
  Invoice purchase = putInvoice(InvoiceType::purchase, "PUR-1", day.addSeconds(1), 100, 0, InvoiceStatus::confirmed,
                                "রহিম স্টোর");
  Invoice sale = putInvoice(InvoiceType::sale, "INV-2", day.addSeconds(2), 100, 0, InvoiceStatus::paid, "Ram & Co");
  expectFoldingResults("first search");
  const BackupFile backup = exportBooks();

  const int64_t cash = ledger("Cash").id;
  const int64_t rent = addLedger("Rent", "Indirect Expenses").id;
  Expense expense;
  expense.orgId = orgId();
  expense.date = day.addSeconds(3);
  expense.amount = 50;
  expense.expenseLedgerId = rent;
  expense.paymentLedgerId = cash;
  expense.payeeName = std::string("STRASSE Café");
  expenses_.createExpense(expense);
  Voucher voucher;
  voucher.orgId = orgId();
  voucher.type = VoucherType::receipt;
  voucher.date = day.addSeconds(4);
  voucher.amount = 80;
  voucher.mainLedgerId = cash;
  voucher.oppositeLedgerId = rent;
  vouchers_.createVoucher(voucher);
  expectFoldingResults("posted through the services");

  expenses_.voidExpense(expense.id);
  vouchers_.voidVoucher(voucher.id);
  expectFoldingResults("voided");

  sale.partyName = "Ärger Straße";
  update(sale);
  purchase.type = InvoiceType::sale;  // another kind: another key
  update(purchase);
  expectFoldingResults("edited");

  db().write([&] {
    db().collection<Invoice>().remove(sale.id);
    Invoice moved = purchase;
    moved.orgId = "another-org";
    db().collection<Invoice>().put(moved);
  });
  putInvoice(InvoiceType::salesReturn, "CN-1", day.addSeconds(5), 10, 0, InvoiceStatus::confirmed, "Ram Traders");
  expectFoldingResults("removed and moved away");

  db().write([&] {
    for (int i = 0; i < 400; ++i) {
      Invoice bulk;
      bulk.orgId = orgId();
      bulk.type = i % 2 == 0 ? InvoiceType::sale : InvoiceType::purchase;
      bulk.invoiceNumber = "BULK-" + std::to_string(i);
      bulk.partyName = i % 3 == 0 ? "Walk-in" : "राम";
      bulk.date = day.addDays(-1).addSeconds(i);
      db().collection<Invoice>().put(bulk);
    }
  });
  expectFoldingResults("many written");

  EXPECT_THROW(db().write([&] {
    Invoice lost;
    lost.orgId = orgId();
    lost.invoiceNumber = "INV-LOST";
    lost.partyName = "Ramesh";
    lost.date = day;
    db().collection<Invoice>().put(lost);
    throw RolledBack();
  }),
               RolledBack);
  expectFoldingResults("rolled back");

  ASSERT_EQ(importBooks(backup), "");
  expectFoldingResults("imported");
  EXPECT_EQ(count(std::string("bulk")), 0);

  // Books from before the log: SQL answers until opening makes the log, which the held texts
  // then follow from a full read.
  db().write([&] {
    std::vector<std::string> triggers;
    {
      ReadModelQuery query(db(), "SELECT name FROM sqlite_master WHERE type = 'trigger' AND name LIKE "
                                 "'TransactionSearchLog%'");
      while (query.next()) triggers.push_back(query.text(0));
    }
    ASSERT_FALSE(triggers.empty());
    for (const std::string& name : triggers) db().exec("DROP TRIGGER \"" + name + "\"");
    db().exec(std::string("DROP TABLE \"") + TransactionSearchText::kLogTable + "\"");
  });
  putInvoice(InvoiceType::sale, "INV-3", day.addSeconds(6), 10, 0, InvoiceStatus::paid, "Ramesh Straße");
  expectFoldingResults("without the log");
  TransactionSearchText::ensure(db());
  ASSERT_TRUE(TransactionSearchText::logAvailable(db()));
  putInvoice(InvoiceType::sale, "INV-4", day.addSeconds(7), 10, 0, InvoiceStatus::paid, "Ramesh & Söhne");
  expectFoldingResults("log made on opening");
  EXPECT_EQ(count(std::string("ramesh")), 2);
}

// A search asked again at once (its page and its count, a key typed and taken back) is answered
// from what it found, but never across a write: one document written, one renamed away, a burst.
TEST_F(TransactionListTest, ASearchAskedAgainSeesEveryWriteSince) {
  const DateTime day = DateTime::local(2024, 6, 10, 9);
  Invoice first = putInvoice(InvoiceType::sale, "INV-1", day, 100, 0, InvoiceStatus::paid, "Ram Traders");
  auto found = [&](const std::string& text, std::optional<TransactionCategory> category = std::nullopt) {
    return std::make_pair(numbers(page(1, text, category)), count(text, category));
  };
  using Found = std::pair<std::vector<std::string>, int64_t>;
  EXPECT_EQ(found("ram"), Found({"INV-1"}, 1));
  EXPECT_EQ(found("ram"), Found({"INV-1"}, 1));

  putInvoice(InvoiceType::purchase, "PUR-1", day.addSeconds(1), 100, 0, InvoiceStatus::confirmed, "Ram & Co");
  EXPECT_EQ(found("ram"), Found({"PUR-1", "INV-1"}, 2));
  EXPECT_EQ(found("ram", TransactionCategory::sale), Found({"INV-1"}, 1));

  first.partyName = "Hari Stores";
  update(first);
  EXPECT_EQ(found("ram"), Found({"PUR-1"}, 1));
  EXPECT_EQ(found("ram", TransactionCategory::sale), Found({}, 0));

  db().write([&] { putBulkSales(600, "Ram", day); });  // enough that the texts are read again in full
  EXPECT_EQ(count("ram"), 601);
  EXPECT_EQ(found("ram", TransactionCategory::sale).second, 600);
}

// The list reads the texts as it opens, so the first key typed finds them held; what is written
// after that is still found. Inside a write transaction nothing is read.
TEST_F(TransactionListTest, SearchTextsPreparedAheadServeTheFirstSearch) {
  const DateTime day = DateTime::local(2024, 6, 10, 9);
  putInvoice(InvoiceType::sale, "INV-1", day, 100, 0, InvoiceStatus::paid, "Ram Traders");
  const size_t none = service_.searchMemory().memoryBytes();
  db().write([&] { service_.prepareSearch(orgId()); });
  EXPECT_EQ(service_.searchMemory().memoryBytes(), none);

  service_.prepareSearch(orgId());
  EXPECT_GT(service_.searchMemory().memoryBytes(), none);
  putInvoice(InvoiceType::sale, "INV-2", day.addSeconds(1), 100, 0, InvoiceStatus::paid, "Ram & Co");
  EXPECT_EQ(count("ram"), 2);
  EXPECT_EQ(numbers(page(1, "ram")), (std::vector<std::string>{"INV-2", "INV-1"}));
}

// Counts from the held texts over party names of a three-letter alphabet, so that searched texts
// of every length match often, at the ends of texts and across the blocks the scan reads at once:
// each count is the one folding every document's texts gives.
TEST_F(TransactionListTest, HeldCountsOfDenseRandomTextsAreFoldingCounts) {
  std::mt19937 random(20261218);
  auto text = [&](size_t length) {
    std::string out;
    for (size_t i = 0; i < length; ++i) out += "abz"[random() % 3];
    return out;
  };
  db().write([&] {
    for (int i = 0; i < 300; ++i) {
      Invoice invoice;
      invoice.orgId = orgId();
      invoice.type = InvoiceType::sale;
      invoice.invoiceNumber = "N" + std::to_string(i);
      invoice.partyName = text(1 + random() % 40);
      invoice.date = DateTime::local(2024, 6, 10, 9).addSeconds(i);
      db().collection<Invoice>().put(invoice);
    }
  });
  std::vector<std::string> searched;
  for (size_t length = 1; length <= 24; ++length) {
    for (int i = 0; i < 4; ++i) searched.push_back(text(length));
  }
  std::vector<int64_t> held;
  for (const std::string& s : searched) held.push_back(count(s));
  std::vector<int64_t> folded;
  db().write([&] {
    TransactionSearchText::dropForBulkWrite(db());
    for (const std::string& s : searched) folded.push_back(count(s));
  });
  EXPECT_EQ(held, folded);
  EXPECT_GT(std::count_if(held.begin(), held.end(), [](int64_t n) { return n > 0 && n < 300; }), 20);
}

}  // namespace
}  // namespace quellix::testing
