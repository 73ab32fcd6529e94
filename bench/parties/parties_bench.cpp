// The party list queries over an organisation of ten thousand customers: one page of 30 by name
// and its count, without a search and with one, as a list provider runs them after each change.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "core/accounting/accounting_service.h"
#include "core/inventory/customer_service.h"
#include "core/model/customer.h"
#include "core/platform/posix_file_system.h"
#include "core/platform/user_folders.h"
#include "core/storage/app_directory_service.h"
#include "core/storage/local_storage_service.h"
#include "core/util/clock.h"
#include "core/util/scheduler.h"

namespace {

using namespace quellix;

constexpr int kCustomers = 10'000;

class Customers {
 public:
  Customers()
      : root_(std::filesystem::temp_directory_path() / ("quellix-parties-bench-" + std::to_string(getpid()))),
        folders_(UserFolders::underRoot(root_)),
        storage_(std::make_shared<LocalStorageService>(AppDirectoryService(folders_, fs_), &scheduler_, clock_)) {
    storage_->ensureInitializedWithDefaults(std::string("bench@example.com"), std::string("bench"));
    orgId_ = storage_->getOrganization()->orgId;
    auto accounting = std::make_shared<AccountingService>(storage_, nullptr, clock_);
    service_ = std::make_unique<CustomerService>(storage_, accounting, nullptr, clock_);
    db::Database& db = storage_->database();
    db.write([&] {
      for (int i = 0; i < kCustomers; ++i) {
        Customer c;
        c.orgId = orgId_;
        char name[40];
        std::snprintf(name, sizeof name, "Customer %05d", (i * 7919) % kCustomers);
        c.name = name;
        c.phone = "98" + std::to_string(40000000 + i);
        c.email = "customer" + std::to_string(i) + "@example.com";
        c.isActive = i % 50 != 0;
        db.collection<Customer>().put(c);
      }
    });
  }
  ~Customers() {
    service_.reset();
    storage_.reset();
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }

  const CustomerService& service() const { return *service_; }
  const std::string& orgId() const { return orgId_; }

 private:
  std::filesystem::path root_;
  PosixFileSystem fs_;
  ManualScheduler scheduler_;
  FakeClock clock_{DateTime::local(2024, 6, 15, 10, 30)};
  UserFolders folders_;
  std::shared_ptr<LocalStorageService> storage_;
  std::unique_ptr<CustomerService> service_;
  std::string orgId_;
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
void BM_PageWithNameSearch(benchmark::State& state) { pageAndCount(state, std::string("CUSTOMER 01"), 2); }
void BM_PageWithPhoneSearch(benchmark::State& state) { pageAndCount(state, std::string("9840001"), 1); }

BENCHMARK(BM_FirstPageNoSearch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MiddlePageNoSearch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PageWithNameSearch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PageWithPhoneSearch)->Unit(benchmark::kMillisecond);

}  // namespace
