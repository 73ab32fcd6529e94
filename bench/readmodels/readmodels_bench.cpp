// The accounting read models over a synthetic organisation of 100,000 documents (sales,
// purchases, returns, expenses and vouchers over three years, with their journal entries): a
// page and the count of the all-transactions list, the tax report, the dashboard figures and
// cash flow, and each analytics figure. Times are printed in milliseconds.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "core/accounting/accounting_service.h"
#include "core/accounting/analytics_service.h"
#include "core/accounting/dashboard_service.h"
#include "core/model/ledger_day_totals.h"
#include "core/accounting/tax_activities_service.h"
#include "core/accounting/transaction_list_service.h"
#include "core/model/expense.h"
#include "core/model/invoice.h"
#include "core/model/product.h"
#include "core/model/voucher.h"
#include "core/storage/local_storage_service.h"
#include "core/util/clock.h"
#include "support/bench_storage.h"

namespace {

using namespace quellix;

// Fills one database with a made-up organisation, then times the read services over it. The first
// benchmark to ask for the organisation seeds its accounts, products and documents and has the day
// totals made; the later ones share the same books. That request comes before the timing loop, so
// generation stays out of the figures. The document number i settles kind, amount, status and
// party through remainders, so each run gets the same mix. A benchmark that wrote to these books
// would change what the ones after it measure.
constexpr int kDocuments = 100'000;
constexpr int kProducts = 500;
constexpr int kDays = 3 * 365;
// Documents per write transaction: 100,000 documents make 20 transactions.
constexpr int kBatch = 5'000;

// One organisation, generated once for every benchmark of the program. Set
// READMODELS_BENCH_KEEP to keep its database file for a look at the query plans.
class SyntheticOrganisation {
 public:
  // The local static is built on the first call and lives until the program exits, so the
  // generation cost is paid once however many benchmarks are selected.
  static SyntheticOrganisation& instance() {
    static SyntheticOrganisation organisation;
    return organisation;
  }

  const std::shared_ptr<LocalStorageService>& storage() const { return storage_; }
  const std::string& orgId() const { return orgId_; }

 private:
  SyntheticOrganisation() : storage_(books_.storage()), orgId_(books_.orgId()) {
    // Only the variable's presence counts: set to 0 or to nothing, it still keeps the file.
    if (std::getenv("READMODELS_BENCH_KEEP") != nullptr) books_.keep();
    const auto started = std::chrono::steady_clock::now();
    generate();
    // The day totals the statements and the period figures read, as an open database has them.
    LedgerDayTotals::ensure(storage_->database());
    // Covers both the generation and the day totals, since the clock was read before generate().
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
    // The generator writes 160,000 journal entries: two for each of the 60,000 sales and one for
    // each of the other 40,000 documents.
    std::printf("Synthetic organisation: %d documents, %lld journal entries, generated in %lld ms (%s)\n", kDocuments,
                static_cast<long long>(storage_->database().collection<JournalEntry>().count()),
                static_cast<long long>(took.count()), storage_->database().path().c_str());
  }

  // Finds the ledger by name or creates it. The group matters only on creation, so a ledger that
  // the default accounts already hold stays in the group it has there. The group is dereferenced
  // unchecked and must exist, which is why the default accounts are seeded first. The returned id
  // of a new ledger is the one createLedger writes into l.
  int64_t ledger(const std::string& name, const std::string& group) {
    auto accounting = AccountingService(storage_, nullptr, clock_);
    if (auto found = accounting.findLedgerByName(orgId_, name)) return found->id;
    Ledger l;
    l.orgId = orgId_;
    l.name = name;
    l.groupId = accounting.findGroupByName(orgId_, group)->id;
    accounting.createLedger(l);
    return l.id;
  }

  static JournalLine line(int64_t ledgerId, double debit, double credit) {
    JournalLine l;
    l.ledgerId = ledgerId;
    l.debit = debit;
    l.credit = credit;
    return l;
  }

  // Works in dependency order: accounts, ledgers, products, then documents that refer to them by
  // id. Each document is stored together with its journal entries in the same transaction, and the
  // entries are built here line by line, so this code itself has to keep debits equal to credits.
  void generate() {
    AccountingService(storage_, nullptr, clock_).seedDefaultAccounts(orgId_);
    const int64_t cash = ledger("Cash", "Current Assets");
    const int64_t bank = ledger("Main Bank", "Current Assets");
    const int64_t sales = ledger("Sales", "Sales Accounts");
    const int64_t taxPayable = ledger("Tax Payable", "Current Liabilities");
    const int64_t taxReceivable = ledger("Tax Receivable", "Current Assets");
    const int64_t inventory = ledger("Inventory", "Current Assets");
    const int64_t cogs = ledger("Cost of Goods Sold", "Expenses");
    const int64_t receivable = ledger("Accounts Receivable", "Current Assets");
    const int64_t payable = ledger("Accounts Payable", "Current Liabilities");
    const std::vector<int64_t> expenseLedgers = {ledger("Rent", "Indirect Expenses"),
                                                 ledger("Electricity", "Indirect Expenses"),
                                                 ledger("Transport", "Indirect Expenses"),
                                                 ledger("Salary Expense", "Indirect Expenses")};
    db::Database& db = storage_->database();
    // Read once, so that all dates count back from the same moment of the fake clock.
    const DateTime end = clock_.now();

    db.write([&] {
      for (int p = 0; p < kProducts; ++p) {
        Product product;
        product.orgId = orgId_;
        product.name = "Product " + std::to_string(p);
        product.sku = "SKU-" + std::to_string(p);
        // Gives the inventory figures some products without stock: 80 of the 500 end at zero,
        // being multiples of 7 or of 50. Product 8 gets a stock of 8 and a value of 160.
        product.currentStock = p % 7 == 0 ? 0 : p % 50;
        product.stockValue = product.currentStock * 20;
        db.collection<Product>().put(product);
      }
    });

    // Documents spread evenly over the last three years, newest last.
    auto dateOf = [&](int i) {
      // The division comes before the multiplication on purpose: the span is about 9.46e13
      // microseconds, and multiplying it by an i near 100,000 first would overflow 64 bits. The
      // step is exactly 946,080,000 microseconds, nearly 16 minutes, so document 0 lies three
      // years back and the last one a single step before the end.
      const int64_t span = int64_t{kDays} * DateTime::kMicrosPerDay;
      return end.addMicroseconds(-span + span / kDocuments * i);
    };
    for (int from = 0; from < kDocuments; from += kBatch) {
      db.write([&] {
        // The second bound matters only if kDocuments stops being a multiple of kBatch; the last
        // batch is then shorter.
        for (int i = from; i < from + kBatch && i < kDocuments; ++i) {
          const DateTime date = dateOf(i);
          // Kinds 0 to 13 are invoices, 14 to 18 expenses and 19 a voucher. Adding a kind means
          // moving the bounds tested below as well.
          const int kind = i % 20;  // 12 sales, 2 purchases, 1 return each way, 3 expenses, 1 voucher... of 20
          const double amount = 100 + i % 900;
          JournalEntry entry;
          entry.orgId = orgId_;
          entry.date = date;
          entry.createdAt = date;
          entry.updatedAt = date;
          if (kind < 14) {
            Invoice invoice;
            invoice.orgId = orgId_;
            invoice.type = kind < 12 ? InvoiceType::sale : InvoiceType::purchase;
            // Remainders of 40 split kinds 12 and 13 between purchases and returns: document 12 is
            // a sales return and 32 a purchase, 13 a purchase return and 33 a purchase. Forty
            // documents thus hold 24 sales, 2 purchases and one return of each type.
            if (kind == 12 && i % 40 == 12) invoice.type = InvoiceType::salesReturn;
            if (kind == 13 && i % 40 == 13) invoice.type = InvoiceType::purchaseReturn;
            const bool sale = invoice.type == InvoiceType::sale;
            invoice.invoiceNumber = (sale ? "INV-" : "PUR-") + std::to_string(i);
            // The test for 9 comes first and wins when both apply: document 1953 is divisible by 9
            // and by 31 and is partially paid, while document 31 is cancelled.
            invoice.status = i % 9 == 0 ? InvoiceStatus::partiallyPaid
                                        : (i % 31 == 0 ? InvoiceStatus::cancelled : InvoiceStatus::paid);
            // The remainder of 300 keeps the party names to a small set, so that each one gathers
            // many invoices for the figures grouped by party.
            invoice.partyName = i % 5 == 0 ? "Walk-in Customer" : "Party " + std::to_string(i % 300);
            invoice.partyType = sale ? "customer" : "vendor";
            invoice.date = date;
            invoice.dueDate = date.addDays(30);
            invoice.taxRate = 13;
            invoice.taxableAmount = amount;
            // Each third document carries no tax, which gives the tax report invoices of both
            // sorts. Document 1 has an amount of 101, a tax of 13.13 and a total of 114.13.
            invoice.taxAmount = i % 3 == 0 ? 0 : amount * 0.13;
            invoice.grandTotal = invoice.taxableAmount + invoice.taxAmount;
            invoice.subtotal = amount;
            // Multiples of 9 are also multiples of 3, so a partially paid invoice has no tax and
            // half its amount is half its total. Document 9 has a total of 109, with 54.5 paid and
            // 54.5 due.
            invoice.paidAmount = invoice.status == InvoiceStatus::partiallyPaid ? amount / 2 : invoice.grandTotal;
            invoice.balanceDue = invoice.grandTotal - invoice.paidAmount;
            invoice.createdAt = date;
            invoice.updatedAt = date;
            for (int k = 0; k < 2; ++k) {
              InvoiceLine item;
              // Counts on the products having ids 1 to 500 in the order they were stored, so the
              // id is one above the number in the name. Document 1 sells ids 8 and 9, named
              // Product 7 and Product 8.
              item.productId = (i * 7 + k) % kProducts + 1;
              item.productName = "Product " + std::to_string((i * 7 + k) % kProducts);
              item.quantity = 1 + k;
              // With quantities 1 and 2, a rate of a third makes the two lines add up to the
              // subtotal: amount / 3 plus twice amount / 3.
              item.rate = amount / 3;
              item.lineTotal = item.rate * item.quantity;
              invoice.items.push_back(item);
            }
            db.collection<Invoice>().put(invoice);
            entry.voucherNumber = invoice.invoiceNumber;
            entry.narration = "Invoice " + invoice.invoiceNumber;
            const int64_t money = i % 4 == 0 ? bank : cash;
            if (sale) {
              // Balanced because paid and due add up to the grand total, which is amount plus tax.
              // Document 9 debits 54.5 to money and 54.5 to receivables, and credits 109 to sales
              // and 0 to tax; lines of zero are stored too.
              entry.lines = {line(money, invoice.paidAmount, 0), line(receivable, invoice.balanceDue, 0),
                             line(sales, 0, amount), line(taxPayable, 0, invoice.taxAmount)};
              db.collection<JournalEntry>().put(entry);
              JournalEntry cost = entry;
              // The copy is taken after the put, which fills in the id. Without this reset the
              // cost entry would carry the id of the sale's entry instead of getting its own.
              cost.id = db::kAutoIncrement;
              cost.voucherNumber = "COGS-" + std::to_string(i);
              // The cost of a sale is set at 60% of its amount before tax, moved out of inventory.
              cost.lines = {line(cogs, amount * 0.6, 0), line(inventory, 0, amount * 0.6)};
              db.collection<JournalEntry>().put(cost);
            } else {
              // Balanced because the grand total credited to payables is the amount plus the tax.
              entry.lines = {line(inventory, amount, 0), line(taxReceivable, invoice.taxAmount, 0),
                             line(payable, 0, invoice.grandTotal)};
              db.collection<JournalEntry>().put(entry);
            }
          } else if (kind < 19) {
            Expense expense;
            expense.orgId = orgId_;
            expense.expenseNumber = "EXP-" + std::to_string(i);
            expense.date = date;
            expense.amount = amount;
            // The tax comes on top of the amount, so cash is credited with both. Document 14 has
            // an amount of 114 and a tax of 14.82, and takes 128.82 from cash.
            expense.taxAmount = i % 2 == 0 ? amount * 0.13 : 0;
            expense.expenseLedgerId = expenseLedgers[static_cast<size_t>(i % 4)];
            expense.paymentLedgerId = cash;
            // Expenses whose number divides by 3 keep the payee unset, so the list also meets rows
            // without a name.
            if (i % 3 != 0) expense.payeeName = "Payee " + std::to_string(i % 50);
            // Document 97 is the first cancelled expense. Its journal entry is written like that
            // of the others.
            expense.isCancelled = i % 97 == 0;
            db.collection<Expense>().put(expense);
            entry.voucherNumber = expense.expenseNumber;
            entry.narration = "Expense " + expense.expenseNumber;
            entry.lines = {line(expense.expenseLedgerId, amount, 0), line(taxReceivable, expense.taxAmount, 0),
                           line(cash, 0, amount + expense.taxAmount)};
            db.collection<JournalEntry>().put(entry);
          } else {
            Voucher voucher;
            voucher.orgId = orgId_;
            // Voucher numbers leave remainders 1, 0 and 2 in turn (19, 39, 59), so the enum values
            // 0 to 2 all occur. Renumbering VoucherType changes the mix.
            voucher.type = static_cast<VoucherType>(i % 3);
            voucher.voucherNumber = "V-" + std::to_string(i);
            voucher.date = date;
            voucher.amount = amount;
            voucher.mainLedgerId = cash;
            voucher.oppositeLedgerId = receivable;
            db.collection<Voucher>().put(voucher);
            entry.voucherNumber = voucher.voucherNumber;
            entry.narration = "Voucher " + voucher.voucherNumber;
            entry.lines = {line(cash, amount, 0), line(receivable, 0, amount)};
            db.collection<JournalEntry>().put(entry);
          }
        }
      });
    }
  }

  // Must stay the first member: members are initialised in order of declaration, and the three
  // references below are bound to what it owns.
  bench::BenchStorage books_{"readmodels"};
  const std::shared_ptr<LocalStorageService>& storage_;
  const std::string& orgId_;
  FakeClock& clock_ = books_.clock();
};

SyntheticOrganisation& org() { return SyntheticOrganisation::instance(); }

// Builds the query for one page of 20 rows. Without a search text the search stays unset, which is
// different from an empty text.
GlobalTransactionQuery listQuery(int page, std::optional<std::string> search = std::nullopt) {
  return GlobalTransactionQuery{org().orgId(), page, 20, std::move(search), std::nullopt};
}

void BM_TransactionListPage(benchmark::State& state) {
  const GlobalTransactionsService service(org().storage());
  const auto query = listQuery(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(service.getTransactions(query));
}
// At 20 rows a page, 100,000 documents fill at most 5,000 pages, so the pages are the first, one a
// tenth of the way in and one close to the end.
BENCHMARK(BM_TransactionListPage)->Arg(1)->Arg(500)->Arg(4999)->Unit(benchmark::kMillisecond);

void BM_TransactionListCount(benchmark::State& state) {
  const GlobalTransactionsService service(org().storage());
  for (auto _ : state) benchmark::DoNotOptimize(service.getTransactionsCount(listQuery(1)));
}
BENCHMARK(BM_TransactionListCount)->Unit(benchmark::kMillisecond);

// One iteration runs the page and the count for the same text, so the time is that of both. The
// name Payee 7 belongs to 666 expenses, the first being document 157.
void BM_TransactionListSearch(benchmark::State& state) {
  const GlobalTransactionsService service(org().storage());
  for (auto _ : state) {
    benchmark::DoNotOptimize(service.getTransactions(listQuery(1, std::string("payee 7"))));
    benchmark::DoNotOptimize(service.getTransactionsCount(listQuery(1, std::string("payee 7"))));
  }
}
BENCHMARK(BM_TransactionListSearch)->Unit(benchmark::kMillisecond);

// Page 500 against page 1, measured back to back.
void BM_TransactionListPage500OverPage1(benchmark::State& state) {
  const GlobalTransactionsService service(org().storage());
  double first = 0;
  double deep = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(service.getTransactions(listQuery(1)));
    // Ends the first measurement and starts the second, so nothing between the two goes uncounted.
    auto t1 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(service.getTransactions(listQuery(500)));
    auto t2 = std::chrono::steady_clock::now();
    first += std::chrono::duration<double>(t1 - t0).count();
    deep += std::chrono::duration<double>(t2 - t1).count();
  }
  // A ratio of the summed times, so longer iterations weigh more than in a mean of ratios. Sums of
  // 0.010 s and 0.015 s give 1.5. The benchmark's own time covers both pages.
  state.counters["page500_over_page1"] = deep / first;
}
BENCHMARK(BM_TransactionListPage500OverPage1)->Unit(benchmark::kMillisecond);

// Argument 0 leaves both dates unset and 1 sets them to the first and last day of June 2024. The
// rows counter shows how many entries the last iteration returned, so a period without data can be
// told from a fast query.
void BM_TaxReport(benchmark::State& state) {
  const TaxActivitiesService service(org().storage());
  const bool month = state.range(0) == 1;
  const TaxActivitiesQuery query{org().orgId(), month ? std::optional<DateTime>(DateTime::local(2024, 6, 1)) : std::nullopt,
                                 month ? std::optional<DateTime>(DateTime::local(2024, 6, 30)) : std::nullopt};
  size_t rows = 0;
  for (auto _ : state) rows = service.getTaxEntries(query).size();
  state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_TaxReport)->Arg(0)->Arg(1)->ArgName("one_month")->Unit(benchmark::kMillisecond);

void BM_DashboardFigures(benchmark::State& state) {
  const DashboardService service(org().storage());
  for (auto _ : state) benchmark::DoNotOptimize(service.getDashboardData(org().orgId(), false));
}
BENCHMARK(BM_DashboardFigures)->Unit(benchmark::kMillisecond);

void BM_DashboardCashFlow(benchmark::State& state) {
  const DashboardService service(org().storage());
  const auto period = static_cast<TimePeriod>(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(service.getCashFlow(org().orgId(), period, false));
}
// The range includes both ends, so the enum values 0 to 3 are run. A period added to TimePeriod
// after these needs a wider range here.
BENCHMARK(BM_DashboardCashFlow)->DenseRange(0, 3)->ArgName("period")->Unit(benchmark::kMillisecond);

void BM_DashboardRecentActivities(benchmark::State& state) {
  const DashboardService service(org().storage());
  // Taken once, so the count and the page refer to the same window in each iteration.
  const ActivityWindow window = service.activityWindow();
  for (auto _ : state) {
    benchmark::DoNotOptimize(service.getRecentActivitiesCount(org().orgId(), window));
    benchmark::DoNotOptimize(service.getRecentActivities(org().orgId(), window, RecentActivityParams{}));
  }
}
BENCHMARK(BM_DashboardRecentActivities)->Unit(benchmark::kMillisecond);

void BM_AnalyticsAging(benchmark::State& state) {
  const AnalyticsService service(org().storage());
  for (auto _ : state) benchmark::DoNotOptimize(service.getAgingReport(org().orgId(), InvoiceType::sale));
}
BENCHMARK(BM_AnalyticsAging)->Unit(benchmark::kMillisecond);

void BM_AnalyticsConsolidatedBalances(benchmark::State& state) {
  const AnalyticsService service(org().storage());
  for (auto _ : state) benchmark::DoNotOptimize(service.getConsolidatedPayablesAndReceivables(org().orgId()));
}
BENCHMARK(BM_AnalyticsConsolidatedBalances)->Unit(benchmark::kMillisecond);

void BM_AnalyticsFinancialHealth(benchmark::State& state) {
  const AnalyticsService service(org().storage());
  for (auto _ : state) benchmark::DoNotOptimize(service.getFinancialHealth(org().orgId(), false));
}
BENCHMARK(BM_AnalyticsFinancialHealth)->Unit(benchmark::kMillisecond);

// The two rankings are timed as one figure; a change in it doesn't tell which of them moved.
void BM_AnalyticsTopCustomersAndVendors(benchmark::State& state) {
  const AnalyticsService service(org().storage());
  for (auto _ : state) {
    benchmark::DoNotOptimize(service.getTopCustomers(org().orgId()));
    benchmark::DoNotOptimize(service.getTopVendors(org().orgId()));
  }
}
BENCHMARK(BM_AnalyticsTopCustomersAndVendors)->Unit(benchmark::kMillisecond);

void BM_AnalyticsTopProducts(benchmark::State& state) {
  const AnalyticsService service(org().storage());
  for (auto _ : state) benchmark::DoNotOptimize(service.getTopSellingProducts(org().orgId()));
}
BENCHMARK(BM_AnalyticsTopProducts)->Unit(benchmark::kMillisecond);

void BM_AnalyticsInventory(benchmark::State& state) {
  const AnalyticsService service(org().storage());
  for (auto _ : state) benchmark::DoNotOptimize(service.getInventoryAnalytics(org().orgId()));
}
BENCHMARK(BM_AnalyticsInventory)->Unit(benchmark::kMillisecond);

void BM_AnalyticsSalesTrend(benchmark::State& state) {
  const AnalyticsService service(org().storage());
  const DateTime end = DateTime::local(2024, 6, 15);
  // Both periods end on the same fixed day: argument 0 starts on 16 May 2024 and argument 1 on 16
  // June 2023, as the 365 days include a 29 February.
  const DateTime start = state.range(0) == 0 ? end.addDays(-30) : end.addDays(-365);
  for (auto _ : state) benchmark::DoNotOptimize(service.getSalesTrend(org().orgId(), start, end, false));
}
BENCHMARK(BM_AnalyticsSalesTrend)->Arg(0)->Arg(1)->ArgName("year")->Unit(benchmark::kMillisecond);

void BM_AnalyticsProfitability(benchmark::State& state) {
  const AnalyticsService service(org().storage());
  // The argument is cast straight to the enum, so the printed period number follows the
  // declaration order of AnalyticsTimePeriod, a different type from the TimePeriod of the cash
  // flow.
  const auto period = static_cast<AnalyticsTimePeriod>(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(service.getProfitabilityTrend(org().orgId(), period, false));
}
BENCHMARK(BM_AnalyticsProfitability)->DenseRange(0, 3)->ArgName("period")->Unit(benchmark::kMillisecond);

}  // namespace
