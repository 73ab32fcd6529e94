#include "core/accounting/analytics_providers.h"
#include "core/accounting/analytics_service.h"
#include "core/calendar/bs_calendar.h"
#include "core/model/product.h"
#include "read_model_fixture.h"

namespace quellix::testing {
namespace {

class AnalyticsTest : public ReadModelTest {
 protected:
  AnalyticsService& service() { return *container_.read(analyticsServiceProvider); }
  DateTime daysAgo(double days) {
    return now().addMicroseconds(-static_cast<int64_t>(days * static_cast<double>(DateTime::kMicrosPerDay)));
  }
  Invoice openSaleDue(const std::string& number, DateTime due, double total, double balance,
                      InvoiceStatus status = InvoiceStatus::confirmed) {
    Invoice invoice = putInvoice(InvoiceType::sale, number, DateTime::local(2023, 1, 1), total, 0, status);
    invoice.dueDate = due;
    invoice.balanceDue = balance;
    update(invoice);
    return invoice;
  }
  Product putProduct(const std::string& name, double stock, double lowAlert, double value, bool active = true) {
    Product p;
    p.orgId = orgId();
    p.name = name;
    p.sku = name;
    p.currentStock = stock;
    p.lowStockAlert = lowAlert;
    p.stockValue = value;
    p.isActive = active;
    db().write([&] { db().collection<Product>().put(p); });
    return p;
  }
};

TEST_F(AnalyticsTest, AgingPutsOpenInvoicesInTheirBands) {
  openSaleDue("D0", now(), 100, 100);
  openSaleDue("D15", daysAgo(15), 100, 100);
  openSaleDue("D45", daysAgo(45), 100, 100);
  openSaleDue("D75", daysAgo(75), 100, 100);
  openSaleDue("D120", daysAgo(120), 100, 100);
  openSaleDue("FUTURE", daysAgo(-10), 1, 1);
  openSaleDue("ALMOST-31", daysAgo(30 + 23.0 / 24), 2, 2);
  openSaleDue("EXACTLY-91", daysAgo(91), 4, 4);
  openSaleDue("PARTIAL", daysAgo(50), 100, 30, InvoiceStatus::partiallyPaid);
  openSaleDue("PAID", daysAgo(200), 100, 0, InvoiceStatus::paid);
  openSaleDue("DRAFT", daysAgo(200), 100, 100, InvoiceStatus::draft);
  // No due date: aged from its date.
  putInvoice(InvoiceType::sale, "NO-DUE", daysAgo(20), 8);
  putInvoice(InvoiceType::purchase, "BILL", daysAgo(40), 500);

  EXPECT_EQ(service().getAgingReport(orgId(), InvoiceType::sale),
            (std::vector<AgingBucket>{{"Current", 101},
                                      {"1-30 Days", 110},
                                      {"31-60 Days", 130},
                                      {"61-90 Days", 100},
                                      {"> 90 Days", 104}}));
  EXPECT_EQ(service().getAgingReport(orgId(), InvoiceType::purchase)[2], (AgingBucket{"31-60 Days", 500}));
}

TEST_F(AnalyticsTest, ConsolidatedBalancesByOwnGroup) {
  auto group = [&](const std::string& name, AccountType type, std::optional<int64_t> parent = std::nullopt) {
    AccountGroup g;
    g.orgId = orgId();
    g.name = name;
    g.type = type;
    g.parentGroupId = parent;
    db().write([&] { db().collection<AccountGroup>().put(g); });
    return g;
  };
  const AccountGroup receivable = group("Accounts Receivable", AccountType::asset);
  const AccountGroup payable = group("Accounts Payable", AccountType::liability);
  const AccountGroup deposits = group("Deposits", AccountType::asset,
                                      accounting_->findGroupByName(orgId(), "Current Assets")->id);
  auto ledgerIn = [&](const std::string& name, int64_t groupId, double balance) {
    Ledger l;
    l.orgId = orgId();
    l.name = name;
    l.groupId = groupId;
    l.currentBalance = balance;
    db().write([&] { db().collection<Ledger>().put(l); });
  };
  const int64_t currentAssets = accounting_->findGroupByName(orgId(), "Current Assets")->id;
  const int64_t currentLiabilities = accounting_->findGroupByName(orgId(), "Current Liabilities")->id;
  ledgerIn("Asha (Customer)", receivable.id, 300);
  ledgerIn("Nabin (Vendor)", payable.id, -500);
  ledgerIn("Loan", currentLiabilities, -200);
  ledgerIn("Petty Cash", currentAssets, 40);
  ledgerIn("Advance", currentAssets, 60);
  ledgerIn("Main Bank Account", currentAssets, 1000);
  ledgerIn("Cash at Bank", currentAssets, 700);
  ledgerIn("Security Deposit", deposits.id, 80);  // a sub-group: counted nowhere
  ledgerIn("Inventory", currentAssets, 5000);      // goods on hand, not owed to us
  db().write([&] {
    auto cash = *db().collection<Ledger>().get(ledger("Cash").id);
    cash.currentBalance = 900;
    db().collection<Ledger>().put(cash);
  });

  EXPECT_EQ(service().getConsolidatedPayablesAndReceivables(orgId()),
            (ConsolidatedBalancesData{-700, -500, -200, 400, 300, 100}));
}

TEST_F(AnalyticsTest, FinancialHealthAndTopLists) {
  const int64_t cash = ledger("Cash").id;
  const int64_t sales = ledger("Sales").id;
  const int64_t rent = addLedger("Rent", "Indirect Expenses").id;
  EXPECT_EQ(service().getFinancialHealth(orgId(), false), (FinancialHealthData{0, 0, 0}));
  post("LOSS", {line(rent, 300, 0), line(cash, 0, 300)}, DateTime::local(2024, 2, 1));
  // No sales this year and a loss: the margin stays 0.
  EXPECT_EQ(service().getFinancialHealth(orgId(), false), (FinancialHealthData{0, -300, 0}));

  auto sale = [&](const std::string& number, const std::string& party, double total, DateTime date,
                  InvoiceStatus status = InvoiceStatus::paid) {
    Invoice invoice = putInvoice(InvoiceType::sale, number, date, total, 0, status, party);
    return invoice;
  };
  sale("S1", "Asha", 1000, DateTime::local(2024, 3, 1));
  sale("S2", "Asha", 500, DateTime::local(2023, 3, 1));  // last year: all-time lists only
  sale("S3", "Bikash", 800, DateTime::local(2024, 4, 1), InvoiceStatus::partiallyPaid);
  sale("S4", "Bikash", 900, DateTime::local(2024, 4, 2), InvoiceStatus::cancelled);
  sale("S5", "", 50, DateTime::local(2024, 4, 3));
  sale("S6", "Walk-in Customer", 70, DateTime::local(2024, 4, 4));
  putInvoice(InvoiceType::purchase, "P1", DateTime::local(2024, 4, 5), 400, 0, InvoiceStatus::confirmed, "Supplier");
  const int64_t taxPayable = addLedger("Tax Payable", "Current Liabilities").id;
  post("SALES", {line(cash, 2260, 0), line(sales, 0, 2000), line(taxPayable, 0, 260)}, DateTime::local(2024, 3, 1));
  post("CN", {line(ledger("Sales Return").id, 200, 0), line(cash, 0, 200)}, DateTime::local(2024, 3, 2));

  // Revenue is the income statement's: net of returns, without the tax; not the invoices' totals.
  const FinancialHealthData health = service().getFinancialHealth(orgId(), false);
  EXPECT_DOUBLE_EQ(health.sales, 2000 - 200);
  EXPECT_DOUBLE_EQ(health.netProfit, 1800 - 300);
  EXPECT_DOUBLE_EQ(health.netMarginPercent, 1500 / 1800.0 * 100);
  EXPECT_EQ(service().getTopCustomers(orgId()),
            (std::vector<TopPerformer>{{"Asha", 1500}, {"Bikash", 800}, {"Walk-in Customer", 70}}));
  EXPECT_EQ(service().getTopVendors(orgId()), (std::vector<TopPerformer>{{"Supplier", 400}}));
}

TEST_F(AnalyticsTest, TopProductsMergeUnnamedLinesAndHonourOnlyAFullRange) {
  auto saleWith = [&](const std::string& number, DateTime date, std::vector<std::pair<std::optional<std::string>, double>> lines) {
    Invoice invoice = putInvoice(InvoiceType::sale, number, date, 0, 0, InvoiceStatus::paid);
    for (const auto& [name, total] : lines) {
      InvoiceLine l;
      l.productName = name;
      l.lineTotal = total;
      invoice.items.push_back(l);
    }
    update(invoice);
  };
  saleWith("S1", DateTime::local(2024, 1, 10), {{std::string("Rice"), 300}, {std::nullopt, 20}});
  saleWith("S2", DateTime::local(2024, 5, 10), {{std::string("Unknown"), 15}, {std::string("Dal"), 100}});
  saleWith("S3", DateTime::local(2024, 5, 11), {{std::string("Rice"), 50}});

  EXPECT_EQ(service().getTopSellingProducts(orgId()),
            (std::vector<TopPerformer>{{"Rice", 350}, {"Dal", 100}, {"Unknown", 35}}));
  EXPECT_EQ(service().getTopSellingProducts(orgId(), DateTime::local(2024, 5, 1), DateTime::local(2024, 5, 31), 1),
            (std::vector<TopPerformer>{{"Dal", 100}}));
  EXPECT_EQ(service().getTopSellingProducts(orgId(), DateTime::local(2024, 5, 1), std::nullopt).size(), 3u);
}

TEST_F(AnalyticsTest, InventoryHealth) {
  putProduct("Empty", 0, 10, 0);
  putProduct("Negative", -2, 10, -20);
  putProduct("Low", 10, 10, 100);
  putProduct("Fine", 11, 10, 110);
  putProduct("Archived", 0, 10, 999, false);
  EXPECT_EQ(service().getInventoryAnalytics(orgId()), (InventoryHealthData{1, 1, 2, 190}));
}

TEST_F(AnalyticsTest, SalesTrendIsDailyUpTo60DaysThenMonthly) {
  putInvoice(InvoiceType::sale, "A", DateTime::local(2024, 4, 1, 9), 10, 0, InvoiceStatus::paid);
  putInvoice(InvoiceType::sale, "B", DateTime::local(2024, 4, 1, 17), 5, 0, InvoiceStatus::paid);
  putInvoice(InvoiceType::sale, "C", DateTime::local(2024, 5, 30, 23), 7, 0, InvoiceStatus::paid);
  putInvoice(InvoiceType::sale, "D", DateTime::local(2024, 5, 31, 8), 1, 0, InvoiceStatus::cancelled);

  const DateTime start = DateTime::local(2024, 4, 1);
  EXPECT_EQ(service().getSalesTrend(orgId(), start, DateTime::local(2024, 5, 31), false),
            (std::vector<SalesDataPoint>{{DateTime::local(2024, 4, 1), 15}, {DateTime::local(2024, 5, 30), 7}}));
  EXPECT_EQ(service().getSalesTrend(orgId(), start, DateTime::local(2024, 6, 1), false),
            (std::vector<SalesDataPoint>{{DateTime::local(2024, 4, 1), 15}, {DateTime::local(2024, 5, 1), 7}}));
  // In BS, months start on BS day 1.
  const auto bs = service().getSalesTrend(orgId(), start, DateTime::local(2024, 6, 1), true);
  ASSERT_FALSE(bs.empty());
  for (const SalesDataPoint& point : bs) EXPECT_EQ(safeToNepaliDateTime(point.date).day, 1);
  double total = 0;
  for (const SalesDataPoint& point : bs) total += point.amount;
  EXPECT_DOUBLE_EQ(total, 22);
}

TEST_F(AnalyticsTest, ProfitabilityBucketsAndWhatFallsInThem) {
  const int64_t cash = ledger("Cash").id;
  const int64_t sales = ledger("Sales").id;
  const int64_t rent = addLedger("Rent", "Indirect Expenses").id;
  storage_.clock().set(DateTime::local(2025, 3, 10, 12));
  post("Y2020", {line(cash, 10, 0), line(sales, 0, 10)}, DateTime::local(2020, 1, 1));
  post("Y2019", {line(cash, 99, 0), line(sales, 0, 99)}, DateTime::local(2019, 12, 31, 23, 59));
  post("H2", {line(rent, 40, 0), line(cash, 0, 40)}, DateTime::local(2024, 8, 1));
  post("H1", {line(cash, 100, 0), line(sales, 0, 100)}, DateTime::local(2025, 2, 1));
  post("VOID-H1", {line(sales, 30, 0), line(cash, 0, 30)}, DateTime::local(2025, 2, 2));

  const auto yearly = service().getProfitabilityTrend(orgId(), AnalyticsTimePeriod::yearly, false);
  ASSERT_EQ(yearly.size(), 6u);
  EXPECT_EQ(yearly.front(), (ProfitabilityDataPoint{DateTime::local(2020, 1, 1), 10, 0}));
  EXPECT_EQ(yearly[4], (ProfitabilityDataPoint{DateTime::local(2024, 1, 1), 0, 40}));
  EXPECT_EQ(yearly.back(), (ProfitabilityDataPoint{DateTime::local(2025, 1, 1), 70, 0}));

  EXPECT_EQ(service().getProfitabilityTrend(orgId(), AnalyticsTimePeriod::halfYearly, false),
            (std::vector<ProfitabilityDataPoint>{{DateTime::local(2024, 7, 1), 0, 40},
                                                 {DateTime::local(2025, 1, 1), 70, 0}}));
  const auto monthly = service().getProfitabilityTrend(orgId(), AnalyticsTimePeriod::monthly, false);
  ASSERT_EQ(monthly.size(), 6u);
  EXPECT_EQ(monthly.front().periodStart, DateTime::local(2024, 10, 1));
  EXPECT_EQ(monthly[4], (ProfitabilityDataPoint{DateTime::local(2025, 2, 1), 70, 0}));
  const auto weekly = service().getProfitabilityTrend(orgId(), AnalyticsTimePeriod::weekly, false);
  ASSERT_EQ(weekly.size(), 7u);
  EXPECT_EQ(weekly.front().periodStart, DateTime::local(2025, 3, 4));
  EXPECT_EQ(weekly.back().periodStart, DateTime::local(2025, 3, 10));

  const auto bsYearly = service().getProfitabilityTrend(orgId(), AnalyticsTimePeriod::yearly, true);
  ASSERT_EQ(bsYearly.size(), 6u);
  EXPECT_EQ(bsYearly.back().periodStart, dateTimeFromBs(safeToNepaliDateTime(now()).year, 1, 1));
}

}  // namespace
}  // namespace quellix::testing
