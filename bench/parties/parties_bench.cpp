// The party list queries over an organisation of ten thousand customers: one page of 30 by name
// and its count, without a search and with one, as a list provider runs them after each change.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "core/accounting/accounting_service.h"
#include "core/inventory/customer_service.h"
#include "core/model/customer.h"
#include "support/bench_storage.h"

namespace {

using namespace quellix;

// Fills one database with made-up customers, then times a page read and a count over it. The first
// benchmark to call customers() builds the data before its timing loop starts, and the later ones
// share it. Each benchmark differs only in the search text and page it hands to pageAndCount,
// whose time covers both queries together.
constexpr int kCustomers = 10'000;

class Customers {
 public:
  Customers() {
    auto accounting = std::make_shared<AccountingService>(books_.storage(), nullptr, books_.clock());
    service_ = std::make_unique<CustomerService>(books_.storage(), accounting, nullptr, books_.clock());
    db::Database& db = books_.db();
    db.write([&] {
      for (int i = 0; i < kCustomers; ++i) {
        Customer c;
        c.orgId = orgId();
        char name[40];
        // 7919 shares no factor with 10,000, so each number from 00000 to 09999 comes up once, but
        // out of order: i = 1 gives 07919, i = 2 gives 05838. Insertion order therefore doesn't
        // match name order.
        std::snprintf(name, sizeof name, "Customer %05d", (i * 7919) % kCustomers);
        c.name = name;
        c.phone = "98" + std::to_string(40000000 + i);
        c.email = "customer" + std::to_string(i) + "@example.com";
        c.isActive = i % 50 != 0;
        db.collection<Customer>().put(c);
      }
    });
  }

  const CustomerService& service() const { return *service_; }
  const std::string& orgId() const { return books_.orgId(); }

 private:
  // Declared before service_, so the storage outlives the service built on it.
  bench::BenchStorage books_{"parties"};
  std::unique_ptr<CustomerService> service_;
};

Customers& customers() {
  static Customers instance;
  return instance;
}

void pageAndCount(benchmark::State& state, std::optional<std::string> search, int64_t page) {
  const Customers& c = customers();
  for (auto _ : state) {
    auto rows = c.service().getCustomersPaginated(c.orgId(), page, search);
    const int64_t count = c.service().getCustomersCount(c.orgId(), search);
    benchmark::DoNotOptimize(rows);
    benchmark::DoNotOptimize(count);
  }
}

void BM_FirstPageNoSearch(benchmark::State& state) { pageAndCount(state, std::nullopt, 1); }
void BM_MiddlePageNoSearch(benchmark::State& state) { pageAndCount(state, std::nullopt, 160); }
// A thousand names, 01000 to 01999, have this prefix, in different case.
void BM_PageWithNameSearch(benchmark::State& state) { pageAndCount(state, std::string("CUSTOMER 01"), 2); }
// Phones 9840001000 to 9840001999 start this way, from i = 1000 to 1999.
void BM_PageWithPhoneSearch(benchmark::State& state) { pageAndCount(state, std::string("9840001"), 1); }

BENCHMARK(BM_FirstPageNoSearch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MiddlePageNoSearch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PageWithNameSearch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PageWithPhoneSearch)->Unit(benchmark::kMillisecond);

}  // namespace
