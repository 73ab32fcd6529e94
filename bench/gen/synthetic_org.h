#pragma once

#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "core/model/customer.h"
#include "core/model/employee.h"
#include "core/model/ledger.h"
#include "core/model/product.h"
#include "core/model/vendor.h"
#include "core/util/date_time.h"

namespace quellix::gen {

class BookServices;

struct SyntheticOrgOptions {
  // Posting stops at the end of the first day on which the journal holds this many lines.
  int64_t targetLines = 3'000;
  uint64_t seed = 20240615;
  // Business starts on this local day and runs for `years` (longer when the lines call for it).
  DateTime firstDay = DateTime::local(2022, 1, 1);
  int years = 3;
  // Products in the catalogue; 0 scales them with the lines (one per 2,000, 10 to 500). Each gets an
  // opening batch, so batches and stock movements grow with it.
  int64_t products = 0;
};

// What the generator posted, by kind of operation.
struct SyntheticOrgStats {
  int64_t sales = 0;
  int64_t purchases = 0;
  int64_t salesReturns = 0;
  int64_t purchaseReturns = 0;
  int64_t receipts = 0;
  int64_t vendorPayments = 0;
  int64_t contras = 0;
  int64_t expenses = 0;
  int64_t payrollRuns = 0;
  int64_t entries = 0;
  int64_t lines = 0;
  DateTime lastDay;
  double seconds = 0;

  int64_t operations() const {
    return sales + purchases + salesReturns + purchaseReturns + receipts + vendorPayments + contras + expenses +
           payrollRuns;
  }
};

// Parses a size: "small", "100k", "1M" or a plain number of journal lines.
std::optional<int64_t> parseSize(const std::string& text);

// A trading business made up from a fixed seed: its chart of accounts (banks, costs, capital),
// customers and vendors with opening balances, products with opening batches, employees, and then
// day by day sales, restocks, returns both ways, customer receipts, vendor payments, contra moves,
// expenses and a monthly payroll, every one posted through the services so the books balance.
// The same seed and target always give the same books.
class SyntheticOrg {
 public:
  SyntheticOrg(BookServices& books, SyntheticOrgOptions options);

  SyntheticOrgStats generate();

 private:
  void setUp();
  void addProduct(int64_t index);
  void runDay(DateTime day, int operations);
  void sell();
  void restock(const Product& product, double atLeast);
  void returnFromCustomer();
  void returnToVendor();
  void receiveFromCustomer(DateTime at);
  void payVendor(DateTime at);
  void moveCash(DateTime at);
  void payExpense(DateTime at);
  void runPayroll(DateTime day);
  void tick(int64_t seconds);

  int64_t pick(int64_t size) { return std::uniform_int_distribution<int64_t>(0, size - 1)(random_); }
  int64_t between(int64_t low, int64_t high) { return std::uniform_int_distribution<int64_t>(low, high)(random_); }
  double chance() { return std::uniform_real_distribution<double>(0, 1)(random_); }
  int64_t journalLines() const;

  BookServices& books_;
  SyntheticOrgOptions options_;
  std::mt19937_64 random_;
  SyntheticOrgStats stats_;
  int64_t customerCount_ = 0;
  int64_t vendorCount_ = 0;
  int64_t productCount_ = 0;
  std::vector<Ledger> banks_;
  std::vector<Ledger> costs_;
  Ledger cash_;
  std::vector<int64_t> customerIds_;
  std::vector<int64_t> vendorIds_;
  std::vector<int64_t> productIds_;
  std::vector<Employee> employees_;
  int64_t invoiceSerial_ = 0;
};

}  // namespace quellix::gen
