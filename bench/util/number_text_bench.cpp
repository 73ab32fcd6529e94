#include <benchmark/benchmark.h>

#include "core/util/date_time.h"
#include "core/util/number_text.h"

namespace {

void BM_ShortestDoubleText(benchmark::State& state) {
  double value = 1234.5678;
  for (auto _ : state) {
    benchmark::DoNotOptimize(quellix::shortestDoubleText(value));
    value += 0.01;
  }
}
BENCHMARK(BM_ShortestDoubleText);

void BM_FixedDoubleText(benchmark::State& state) {
  double value = 1234.5678;
  for (auto _ : state) {
    benchmark::DoNotOptimize(quellix::fixedDoubleText(value, 2));
    value += 0.01;
  }
}
BENCHMARK(BM_FixedDoubleText);

void BM_IsoRoundTrip(benchmark::State& state) {
  const quellix::DateTime start = quellix::DateTime::local(2024, 1, 1, 10, 20, 30, 123, 456);
  for (auto _ : state) benchmark::DoNotOptimize(quellix::DateTime::parse(start.toIso8601()));
}
BENCHMARK(BM_IsoRoundTrip);

}  // namespace
