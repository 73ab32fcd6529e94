#include <benchmark/benchmark.h>

#include "core/formatting/org_date_formatters.h"
#include "core/formatting/org_money_formatters.h"

namespace {

void BM_FormatBsDate(benchmark::State& state) {
  const quellix::OrgDateFormatters bs(quellix::DateType::BS);
  const quellix::DateTime date = quellix::DateTime::local(2024, 4, 13, 15, 5);
  for (auto _ : state) benchmark::DoNotOptimize(bs.formatDate(date));
}
BENCHMARK(BM_FormatBsDate);

void BM_FormatAdDate(benchmark::State& state) {
  const quellix::OrgDateFormatters ad(quellix::DateType::AD);
  const quellix::DateTime date = quellix::DateTime::local(2024, 4, 13, 15, 5);
  for (auto _ : state) benchmark::DoNotOptimize(ad.formatDate(date));
}
BENCHMARK(BM_FormatAdDate);

void BM_FormatMoney(benchmark::State& state) {
  const quellix::OrgMoneyFormatters npr("NPR");
  double amount = 1234.5;
  for (auto _ : state) {
    benchmark::DoNotOptimize(npr.format(amount));
    amount += 0.01;
  }
}
BENCHMARK(BM_FormatMoney);

}  // namespace
