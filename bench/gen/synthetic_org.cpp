/*
 * Fills a book with made-up trading through the application's own services until the journal
 * reaches a target number of lines. Set-up creates the ledgers, parties, products and staff that
 * later steps pick from by index, so it must run before any operation. Each simulated day then
 * spreads randomly chosen operations over working hours, with payroll on the first of the month. A
 * simulated clock dates the records and only moves forward, and money is worked out in whole cents
 * and converted when stored.
 */
#include "gen/synthetic_org.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

#include "core/accounting/well_known_accounts.h"
#include "core/model/account_group.h"
#include "core/model/expense.h"
#include "core/model/invoice.h"
#include "core/model/invoice_line.h"
#include "core/model/organization.h"
#include "core/model/payment_allocation.h"
#include "core/model/voucher.h"
#include "core/util/error.h"
#include "gen/book_services.h"

namespace quellix::gen {

namespace {

// Amounts are whole cents, so the books and the text journal agree to the cent.
double money(int64_t cents) { return static_cast<double>(cents) / 100; }
// Rounds rather than truncates: 0.29 * 100 comes out just under 29 in binary and would otherwise
// lose a cent.
int64_t toCents(double amount) { return std::llround(amount * 100); }

// What each kind of operation adds to the journal on average, for spreading the target over the days.
constexpr double kLinesPerOperation = 4.2;

// Several names contain characters or double spaces that safeAccountSegment has to replace when
// the journal is written.
const char* const kCostLedgers[] = {"Rent",
                                    "Electricity",
                                    "Internet & Phone",
                                    "Fuel: Vehicles",
                                    "Repairs (Shop)",
                                    "Office Supplies",
                                    "Advertising; Online",
                                    "Bank Charges",
                                    "Cleaning  Service"};
// Operations choose a bank with pick(3), so that number must follow the length of this list. The
// towns and goods below are likewise indexed with a fixed 6 and 10.
const char* const kBanks[] = {"Nabil Bank", "Global IME Bank", "Himalayan Bank [Current]"};
const char* const kTowns[] = {"Kathmandu", "Lalitpur", "Pokhara", "Biratnagar", "Butwal", "Dharan"};
const char* const kGoods[] = {"Rice", "Lentils", "Tea", "Soap", "Oil", "Sugar", "Flour", "Noodles", "Biscuits", "Salt"};

}  // namespace

std::optional<int64_t> parseSize(const std::string& text) {
  if (text == "small") return 3'000;
  if (text == "100k") return 100'000;
  if (text == "300k") return 300'000;
  if (text == "1M") return 1'000'000;
  // Only digits are accepted, so signs, spaces and suffixes other than the words above give no
  // value. The limit of 12 digits keeps std::stoll from overflowing.
  if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos || text.size() > 12) {
    return std::nullopt;
  }
  const int64_t value = std::stoll(text);
  // "0" and "000" pass the digit test but are still refused.
  return value > 0 ? std::optional<int64_t>(value) : std::nullopt;
}

SyntheticOrg::SyntheticOrg(BookServices& books, SyntheticOrgOptions options)
    : books_(books), options_(options), random_(options.seed) {
  const int64_t target = options_.targetLines;
  // The cast of parties grows with the target within limits: 1,000,000 lines give 2,000 customers,
  // 200 vendors (250 before the cap) and 500 products, while 3,000 lines give the minimum of 10, 5
  // and 10. A product count set in the options is used as it is, without a cap.
  customerCount_ = std::clamp<int64_t>(target / 500, 10, 2'000);
  vendorCount_ = std::clamp<int64_t>(target / 4'000, 5, 200);
  productCount_ = options_.products > 0 ? options_.products : std::clamp<int64_t>(target / 2'000, 10, 500);
}

// Separates successive records in time; sale invoice numbers are taken from the clock, so two
// sales must not share an instant.
void SyntheticOrg::tick(int64_t seconds) { books_.clock().advanceMicroseconds(seconds * DateTime::kMicrosPerSecond); }

// Counts the lines of the whole database, whatever organisation they belong to, including those
// that set-up posted.
int64_t SyntheticOrg::journalLines() const {
  sqlite3_stmt* stmt = nullptr;
  sqlite3_prepare_v2(books_.db().handle(), "SELECT count(*) FROM \"JournalEntry_lines\"", -1, &stmt, nullptr);
  int64_t count = 0;
  if (sqlite3_step(stmt) == SQLITE_ROW) count = sqlite3_column_int64(stmt, 0);
  sqlite3_finalize(stmt);
  return count;
}

void SyntheticOrg::setUp() {
  const std::string& orgId = books_.orgId();
  // The organisation must already exist, since the result is dereferenced unchecked.
  Organization org = *books_.storage().getOrganization();
  org.name = "Synthetic Traders";
  org.inventoryValuationMethod = InventoryValuationMethod::fifo;
  org.enableTax = true;
  // sell() and payExpense() work out tax with a literal 0.13, which has to change together with
  // this rate.
  org.defaultTaxRate = 13;
  org.isSetupComplete = true;
  books_.storage().saveOrganization(org);
  AccountingService& accounting = books_.accounting();
  // The Cash ledger and the groups looked up below come from this seeding, and the lookups are
  // dereferenced without a test.
  accounting.seedDefaultAccounts(orgId);
  cash_ = *accounting.findLedgerByName(orgId, accounts::kCash);

  const int64_t currentAssets = accounting.findGroupByName(orgId, accounts::kCurrentAssets)->id;
  for (const char* name : kBanks) {
    Ledger bank;
    bank.orgId = orgId;
    bank.name = name;
    bank.groupId = currentAssets;
    bank.bankName = name;
    // In cents, so a bank opens with between 200,000.00 and 800,000.00.
    bank.openingBalance = money(between(20'000'000, 80'000'000));
    accounting.createLedger(bank);
    // Kept only after creation, because later operations refer to the bank by its id.
    banks_.push_back(bank);
  }
  const int64_t indirect = accounting.findGroupByName(orgId, accounts::kIndirectExpenses)->id;
  for (const char* name : kCostLedgers) {
    Ledger cost;
    cost.orgId = orgId;
    cost.name = name;
    cost.groupId = indirect;
    accounting.createLedger(cost);
    costs_.push_back(cost);
  }

  for (int64_t i = 0; i < customerCount_; ++i) {
    Customer c;
    c.orgId = orgId;
    c.name = "Customer " + std::to_string(i + 1) + " (" + kTowns[i % 6] + ")";
    c.phone = "98" + std::to_string(10'000'000 + i);
    // Every third customer starts with a debt of 100.00 to 20,000.00. The current balance has to
    // start at the same figure.
    c.openingBalance = i % 3 == 0 ? money(between(10'000, 2'000'000)) : 0;
    c.currentBalance = c.openingBalance;
    books_.customers().createCustomer(c);
    customerIds_.push_back(c.id);
    tick(1);
  }
  for (int64_t i = 0; i < vendorCount_; ++i) {
    Vendor v;
    v.orgId = orgId;
    v.name = "Supplier " + std::to_string(i + 1) + " & Sons: " + kTowns[(i + 2) % 6];
    // Every second vendor is already owed 1,000.00 to 50,000.00, so there is something to settle
    // from the first day.
    v.openingBalance = i % 2 == 0 ? money(between(100'000, 5'000'000)) : 0;
    v.currentBalance = v.openingBalance;
    books_.vendors().createVendor(v);
    vendorIds_.push_back(v.id);
    tick(1);
  }
  // A large catalogue is stored a thousand products to a transaction: the same rows as one
  // transaction each, without a commit for every product and its opening batch.
  for (int64_t from = 0; from < productCount_; from += 1'000) {
    // With 2,500 products the batches cover indexes 0 to 999, 1,000 to 1,999 and 2,000 to 2,499.
    books_.db().write([&] {
      for (int64_t i = from; i < std::min<int64_t>(productCount_, from + 1'000); ++i) addProduct(i);
    });
  }
  // One employee for every 50,000 lines, from 3 up to 40: a target of 1,000,000 gives 20.
  const int64_t employees = std::clamp<int64_t>(options_.targetLines / 50'000, 3, 40);
  for (int64_t i = 0; i < employees; ++i) {
    Employee e;
    e.orgId = orgId;
    e.name = "Employee " + std::to_string(i + 1);
    e.joinDate = books_.clock().now();
    e.jobTitle = i == 0 ? "Manager" : "Sales Assistant";
    // Whole currency units, so the one per cent payroll tax is exact in cents.
    e.baseSalary = money(between(25'000, 80'000) * 100);
    books_.payroll().saveEmployee(e);
    employees_.push_back(e);
  }
}

// Creates one product and its opening stock. Index 23 becomes "Soap 3 kg" with SKU-10023: the
// remainder selects the goods and the quotient the size, so no two products share a name.
void SyntheticOrg::addProduct(int64_t i) {
  const std::string& orgId = books_.orgId();
  Product p;
  p.orgId = orgId;
  p.sku = "SKU-" + std::to_string(10'000 + i);
  p.name = std::string(kGoods[i % 10]) + " " + std::to_string(i / 10 + 1) + " kg";
  p.costPrice = money(between(5'000, 200'000));
  // A 30% margin, rounded back to whole cents so that sell() can multiply the price exactly: a
  // cost of 50.01 sells at 65.01.
  p.sellingPrice = money(toCents(p.costPrice * 1.3));
  p.lowStockAlert = 20;
  p.expiryAlertDays = 30;
  p.isPerishable = i % 4 == 0;
  // The id is read from the returned product, which the opening stock below needs.
  const Product stored = books_.inventory().createProduct(p);
  productIds_.push_back(stored.id);
  OpeningStockRequest opening;
  opening.orgId = orgId;
  opening.productId = stored.id;
  opening.quantity = static_cast<double>(between(50, 200));
  opening.unitCost = stored.costPrice;
  opening.batchNumber = "OPEN-" + std::to_string(i + 1);
  if (p.isPerishable) opening.expiryDate = books_.clock().now().addDays(between(200, 700));
  books_.inventory().recordOpeningStock(opening);
  tick(1);
}

SyntheticOrgStats SyntheticOrg::generate() {
  const auto started = std::chrono::steady_clock::now();
  // Set-up is dated from 07:00 on the first day, an hour before trading begins.
  books_.clock().set(options_.firstDay.addSeconds(7 * 3600));
  setUp();
  const int64_t nominalDays = int64_t{365} * options_.years;
  // Spreads the target over the nominal period, rounding up: 100,000 lines at 4.2 each over one
  // year is 65.2, so 66 operations a day. There is at least one a day.
  const int perDay = static_cast<int>(std::max<double>(
      1, std::ceil(static_cast<double>(options_.targetLines) / kLinesPerOperation / static_cast<double>(nominalDays))));
  const DateTime first = options_.firstDay;
  // The line count ends the loop, not the calendar, so the last day can fall before or after the
  // nominal period.
  for (int64_t d = 0;; ++d) {
    // Built from calendar fields, with the day number running past the month's end and carried
    // over, so every day starts at local midnight even across a clock change.
    const DateTime day = DateTime::local(first.year(), first.month(), first.day() + static_cast<int>(d));
    // Runs before the day's trading and pays for the month before. A first day that is itself the
    // first of a month therefore starts with a payroll.
    if (day.day() == 1) runPayroll(day);
    runDay(day, perDay);
    stats_.lastDay = day;
    // Tested once a day, so the result may exceed the target by up to a day's lines.
    if (journalLines() >= options_.targetLines) break;
  }
  sqlite3_stmt* stmt = nullptr;
  sqlite3_prepare_v2(books_.db().handle(), "SELECT count(*) FROM \"JournalEntry\"", -1, &stmt, nullptr);
  if (sqlite3_step(stmt) == SQLITE_ROW) stats_.entries = sqlite3_column_int64(stmt, 0);
  sqlite3_finalize(stmt);
  stats_.lines = journalLines();
  stats_.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  return stats_;
}

void SyntheticOrg::runDay(DateTime day, int operations) {
  // Ten hours from 08:00 divided evenly: 66 operations start 545 seconds apart.
  const int64_t spacing = 10 * 3600 / operations;
  for (int i = 0; i < operations; ++i) {
    const DateTime at = day.addSeconds(8 * 3600 + spacing * i);
    // Earlier work may have moved the clock beyond this slot; it is then left where it is, never
    // set back.
    if (books_.clock().now().isBefore(at)) books_.clock().set(at);
    tick(1);
    // One draw against cumulative limits gives 56% sales, 8% purchases, 3% customer returns, 2%
    // vendor returns, 12% receipts, 7% vendor payments, 2% cash deposits and 10% expenses. Some of
    // these record nothing when there is too little stock or debt.
    const double roll = chance();
    if (roll < 0.56) {
      sell();
    } else if (roll < 0.64) {
      const Product product = *books_.inventory().getProductById(productIds_[pick(productCount_)]);
      restock(product, 1);
    } else if (roll < 0.67) {
      returnFromCustomer();
    } else if (roll < 0.69) {
      returnToVendor();
    } else if (roll < 0.81) {
      receiveFromCustomer(books_.clock().now());
    } else if (roll < 0.88) {
      payVendor(books_.clock().now());
    } else if (roll < 0.90) {
      moveCash(books_.clock().now());
    } else {
      payExpense(books_.clock().now());
    }
  }
}

void SyntheticOrg::sell() {
  const std::string& orgId = books_.orgId();
  const int64_t count = between(1, 4);
  std::vector<InvoiceLine> lines;
  int64_t subtotal = 0;
  for (int64_t k = 0; k < count; ++k) {
    const int64_t productId = productIds_[pick(productCount_)];
    // A product already on the invoice is skipped, not merged, so a sale has one to four different
    // products. The first pick always stays, so there is never an empty invoice.
    if (std::any_of(lines.begin(), lines.end(), [&](const InvoiceLine& l) { return l.productId == productId; })) {
      continue;
    }
    Product product = *books_.inventory().getProductById(productId);
    const double quantity = static_cast<double>(between(1, 5));
    // Buys stock before selling what is not there, then reads the product again because the
    // purchase changed it.
    if (product.currentStock < quantity + InventoryService::kStockTolerance) {
      restock(product, quantity);
      product = *books_.inventory().getProductById(productId);
    }
    InvoiceLine line;
    line.productId = productId;
    line.productName = product.name;
    line.sku = product.sku;
    line.quantity = quantity;
    line.unit = product.unit;
    line.rate = product.sellingPrice;
    const int64_t total = toCents(product.sellingPrice) * static_cast<int64_t>(quantity);
    line.lineTotal = money(total);
    line.costPrice = product.costPrice;
    lines.push_back(line);
    subtotal += total;
  }
  // Tax is rounded once on the whole invoice: a subtotal of 12,345 cents gives 1,604.85, so 1,605,
  // and a total of 13,950.
  const int64_t tax = std::llround(static_cast<double>(subtotal) * 0.13);
  const int64_t grand = subtotal + tax;

  Invoice invoice;
  invoice.orgId = orgId;
  invoice.type = InvoiceType::sale;
  invoice.date = books_.clock().now();
  // Unique because runDay() moves the clock on by at least a second before each operation.
  invoice.invoiceNumber = std::to_string(invoice.date.millisecondsSinceEpoch());
  invoice.subtotal = money(subtotal);
  invoice.taxableAmount = money(subtotal);
  invoice.taxAmount = money(tax);
  invoice.taxRate = 13;
  invoice.grandTotal = money(grand);
  std::vector<PaymentAllocation> allocations;
  int64_t paid = grand;
  // Walk-ins, 40% of sales, pay in full since they have no account to owe on. Of the customers,
  // half pay in full by bank, 30% pay half in cash and 20% pay nothing yet.
  if (chance() < 0.4) {
    invoice.partyType = "walkin";
    invoice.partyName = "Walk-in Customer";
    allocations.push_back({chance() < 0.8 ? PaymentMethod::cash : PaymentMethod::upi, money(grand), std::nullopt});
  } else {
    const int64_t customerId = customerIds_[pick(customerCount_)];
    invoice.partyType = "customer";
    invoice.partyId = customerId;
    invoice.partyName = books_.db().collection<Customer>().get(customerId)->name;
    const double how = chance();
    if (how < 0.5) {
      allocations.push_back({PaymentMethod::bank, money(grand), banks_[pick(3)].id});
    } else if (how < 0.8) {
      // Integer division leaves an odd cent in the balance: of 13,951 cents, 6,975 are paid and
      // 6,976 stay due.
      paid = grand / 2;
      allocations.push_back({PaymentMethod::cash, money(paid), std::nullopt});
    } else {
      paid = 0;
    }
  }
  invoice.paidAmount = money(paid);
  invoice.balanceDue = money(grand - paid);
  invoice.status = paid == grand ? InvoiceStatus::paid
                   : paid > 0    ? InvoiceStatus::partiallyPaid
                                 : InvoiceStatus::confirmed;
  invoice.paymentMethod = allocations.empty() ? PaymentMethod::credit : allocations.front().method;
  books_.invoices().createSaleInvoice(invoice, lines, std::nullopt, allocations);
  ++stats_.sales;
}

void SyntheticOrg::restock(const Product& product, double atLeast) {
  tick(1);
  PurchaseRequest request;
  request.orgId = books_.orgId();
  request.productId = product.id;
  // The drawn 50 to 200 units normally decide, and atLeast counts only when it is larger. The unit
  // cost set next moves by -2.00 to +3.00 around the product's cost, with a floor of 1.00.
  request.quantity = std::max(atLeast, static_cast<double>(between(50, 200)));
  // Suppliers move their prices a little, in whole cents.
  request.unitCost = money(std::max<int64_t>(100, toCents(product.costPrice) + between(-200, 300)));
  if (chance() < 0.7) request.vendorId = vendorIds_[pick(vendorCount_)];
  // Both references come from the count of purchases so far, which goes up only once the purchase
  // is recorded.
  request.invoiceReference = "SUP-" + std::to_string(stats_.purchases + 1);
  request.batchNumber = "B-" + std::to_string(stats_.purchases + 1);
  if (product.isPerishable) request.expiryDate = books_.clock().now().addDays(between(120, 700));
  books_.inventory().recordPurchase(request);
  ++stats_.purchases;
  tick(1);
}

void SyntheticOrg::returnFromCustomer() {
  const Product product = *books_.inventory().getProductById(productIds_[pick(productCount_)]);
  SalesReturnRequest request;
  request.orgId = books_.orgId();
  request.productId = product.id;
  request.quantity = 1;
  // Refunded at today's selling price and restocked at today's cost, since the return is not tied
  // to any earlier invoice.
  request.refundAmount = product.sellingPrice;
  request.restockUnitCost = product.costPrice;
  // Half of the returns are credited to a random customer's account; the others name no customer.
  if (chance() < 0.5) {
    request.settleOnAccount = true;
    request.customerId = customerIds_[pick(customerCount_)];
  }
  request.notes = "Damaged packaging";
  books_.inventory().recordSalesReturn(request);
  ++stats_.salesReturns;
}

void SyntheticOrg::returnToVendor() {
  const Product product = *books_.inventory().getProductById(productIds_[pick(productCount_)]);
  // Leaves at least one unit in stock; a return given up here is not counted.
  if (product.currentStock < 2) return;
  PurchaseReturnRequest request;
  request.orgId = books_.orgId();
  request.productId = product.id;
  request.quantity = 1;
  request.refundAmount = product.costPrice;
  request.vendorId = vendorIds_[pick(vendorCount_)];
  request.settleOnAccount = chance() < 0.6;
  request.notes = "Wrong item";
  books_.inventory().recordPurchaseReturn(request);
  ++stats_.purchaseReturns;
}

void SyntheticOrg::receiveFromCustomer(DateTime at) {
  const Customer customer = *books_.db().collection<Customer>().get(customerIds_[pick(customerCount_)]);
  const Ledger ledger = *books_.db().collection<Ledger>().get(*customer.ledgerId);
  // The debt is read from the customer's ledger, not from the balance on the customer record.
  const int64_t owed = toCents(ledger.currentBalance);
  // Also covers customers in credit, whose negative balance must not lead to a receipt.
  if (owed < 100) return;
  Voucher v;
  v.orgId = books_.orgId();
  v.type = VoucherType::receipt;
  v.date = at;
  // Pays 30 to 100 per cent of the debt but at least 1.00: 30% of 150 cents is 45, raised to 100.
  // As the debt is at least 100 cents here, the payment cannot exceed it.
  v.amount = money(std::max<int64_t>(100, owed * between(30, 100) / 100));
  v.mainLedgerId = chance() < 0.5 ? cash_.id : banks_[pick(3)].id;
  v.oppositeLedgerId = ledger.id;
  v.referenceNumber = "RC-" + std::to_string(stats_.receipts + 1);
  v.notes = "Payment from " + customer.name;
  books_.vouchers().createVoucher(v);
  ++stats_.receipts;
}

void SyntheticOrg::payVendor(DateTime at) {
  const Vendor vendor = *books_.db().collection<Vendor>().get(vendorIds_[pick(vendorCount_)]);
  const int64_t owed = toCents(vendor.currentBalance);
  if (owed < 100) return;
  books_.vendors().recordPayment(books_.orgId(), vendor.id,
                                 money(std::max<int64_t>(100, owed * between(40, 100) / 100)), banks_[pick(3)].id, at,
                                 std::string("Settlement"));
  ++stats_.vendorPayments;
}

void SyntheticOrg::moveCash(DateTime at) {
  Voucher v;
  v.orgId = books_.orgId();
  v.type = VoucherType::contra;
  v.date = at;
  v.amount = money(between(1'000'000, 5'000'000));
  v.mainLedgerId = banks_[pick(3)].id;
  // Cash is the opposite side of the bank here, for a deposit of 10,000.00 to 50,000.00.
  v.oppositeLedgerId = cash_.id;
  v.notes = "Cash deposited";
  books_.vouchers().createVoucher(v);
  ++stats_.contras;
}

void SyntheticOrg::payExpense(DateTime at) {
  Expense e;
  e.orgId = books_.orgId();
  e.date = at;
  const int64_t amount = between(50'000, 2'000'000);
  e.amount = money(amount);
  // Half of the expenses carry tax, worked out on top of the amount and kept in its own field.
  e.taxAmount = chance() < 0.5 ? money(std::llround(static_cast<double>(amount) * 0.13)) : 0;
  e.expenseLedgerId = costs_[pick(static_cast<int64_t>(costs_.size()))].id;
  e.paymentLedgerId = chance() < 0.4 ? cash_.id : banks_[pick(3)].id;
  e.payeeName = "Payee " + std::to_string(pick(50) + 1);
  e.notes = "Monthly bill";
  books_.expenses().createExpense(e);
  ++stats_.expenses;
}

void SyntheticOrg::runPayroll(DateTime day) {
  // The day before the first lies in the month being paid: a run on 1 March is labelled with
  // February.
  const DateTime previous = day.addDays(-1);
  char month[16];
  std::snprintf(month, sizeof month, "%04d-%02d", previous.year(), previous.month());
  for (const Employee& e : employees_) {
    // The first employee is paid at 07:00 and the others a second apart. If the clock is already
    // later, as after set-up on the first day, payment goes on from there.
    books_.clock().set(std::max(books_.clock().now().addSeconds(1), day.addSeconds(7 * 3600)));
    const int64_t gross = toCents(e.baseSalary);
    const int64_t tax = gross / 100;
    // Employees with an even id have another 500.00 withheld: a gross of 3,000,000 cents less
    // 30,000 tax and 50,000 leaves 2,920,000.
    const int64_t other = e.id % 2 == 0 ? 50'000 : 0;
    PayrollRun run;
    run.orgId = books_.orgId();
    run.employeeId = e.id;
    run.date = books_.clock().now();
    run.salaryMonth = month;
    run.grossSalary = money(gross);
    run.deductedTax = money(tax);
    run.otherDeductions = money(other);
    run.netAmount = money(gross - tax - other);
    run.paymentLedgerId = banks_[0].id;
    books_.payroll().processPayroll(run);
    ++stats_.payrollRuns;
  }
}

}  // namespace quellix::gen
