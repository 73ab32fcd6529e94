// The customer list's page as the screen gets it after a keystroke, over an organisation of ten
// thousand customers: the debounced search fires, the list provider reads its page of 30 and the
// count provider its count (both in SQL), and the rows' texts are made (balance in the
// organisation's currency, what it means, the contact line). Painting is left out.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "core/formatting/org_money_formatters.h"
#include "core/inventory/party_list_providers.h"
#include "core/l10n/app_localizations.h"
#include "core/l10n/app_localizations_delegate.h"
#include "core/model/customer.h"
#include "core/screens/parties/party_list_rows.h"
#include "core/platform/fake_auth_service.h"
#include "core/platform/platform_providers.h"
#include "core/state/runtime_providers.h"
#include "support/bench_storage.h"

namespace {

using namespace quellix;

constexpr int kCustomerCount = 10'000;

class CustomerPageBooks {
 public:
  CustomerPageBooks()
      : container_({localStorageServiceProvider.overrideWithValue(books_.storage()),
                    authServiceProvider.overrideWithValue(std::shared_ptr<AuthService>(std::make_shared<FakeAuthService>())),
                    schedulerProvider.overrideWithValue(std::shared_ptr<Scheduler>(scheduler_))}) {
    db::Database& db = books_.db();
    db.write([&] {
      for (int i = 0; i < kCustomerCount; ++i) {
        Customer c;
        c.orgId = books_.orgId();
        char name[40];
        std::snprintf(name, sizeof name, "Customer %05d", (i * 7919) % kCustomerCount);
        c.name = name;
        c.phone = "98" + std::to_string(40000000 + i);
        c.email = "customer" + std::to_string(i) + "@example.com";
        c.currentBalance = (i % 7 - 3) * 125.5;
        c.isActive = i % 50 != 0;
        db.collection<Customer>().put(c);
      }
    });
    list_ = container_.listen(customerListProvider, [](const AsyncValue<std::vector<Customer>>&) {});
    count_ = container_.listen(customerCountProvider, [](const AsyncValue<int64_t>&) {});
  }

  // One keystroke: the raw text and page 1 are set, the 400 ms pass, and the rows are made.
  std::vector<PartyListRow> type(const std::string& text) {
    container_.notifier(customerSearchQueryProvider).setState(text);
    container_.notifier(customerPageProvider).setState(1);
    scheduler_->advance(std::chrono::milliseconds(400));
    const auto& customers = container_.read(customerListProvider).value();
    benchmark::DoNotOptimize(container_.read(customerCountProvider).value());
    std::vector<PartyListRow> rows;
    rows.reserve(customers.size());
    for (const Customer& customer : customers) rows.push_back(PartyListRows::customerRow(customer, money_, *l10n_));
    return rows;
  }

 private:
  bench::BenchStorage books_{"customer-page"};
  std::shared_ptr<ManualScheduler> scheduler_ = std::make_shared<ManualScheduler>();
  ProviderContainer container_;
  Subscription list_;
  Subscription count_;
  OrgMoneyFormatters money_{"NPR"};
  std::unique_ptr<AppLocalizations> l10n_ = lookupAppLocalizations("en");
};

CustomerPageBooks& customerPageBooks() {
  static CustomerPageBooks books;
  return books;
}

// Two texts in turn, so that every keystroke changes the search and the lists query again.
void customerPageAfterKeystroke(benchmark::State& state, const std::string& first, const std::string& second) {
  CustomerPageBooks& books = customerPageBooks();
  bool flip = false;
  size_t shown = 0;
  for (auto _ : state) {
    const auto rows = books.type(flip ? first : second);
    shown = rows.size();
    benchmark::DoNotOptimize(rows);
    flip = !flip;
  }
  state.counters["rows"] = static_cast<double>(shown);
}

void BM_CustomerPageNameSearch(benchmark::State& state) { customerPageAfterKeystroke(state, "customer 01", "Customer 02"); }
void BM_CustomerPagePhoneSearch(benchmark::State& state) { customerPageAfterKeystroke(state, "98400012", "98400034"); }
void BM_CustomerPageWideSearch(benchmark::State& state) { customerPageAfterKeystroke(state, "example", "cust"); }

BENCHMARK(BM_CustomerPageNameSearch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CustomerPagePhoneSearch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CustomerPageWideSearch)->Unit(benchmark::kMillisecond);

}  // namespace
