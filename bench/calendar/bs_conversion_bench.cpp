#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "core/calendar/bs_calendar.h"
#include "core/calendar/nepali_date_format.h"

namespace {

constexpr int kConversions = 1'000'000;

// One million local date-times spread over 2000 to 2040 AD, 21 minutes apart.
std::vector<quellix::DateTime> sampleDates() {
  std::vector<quellix::DateTime> dates;
  dates.reserve(kConversions);
  const quellix::DateTime start = quellix::DateTime::local(2000, 1, 1, 8, 30);
  const int64_t step = 21 * quellix::DateTime::kMicrosPerMinute + 7 * quellix::DateTime::kMicrosPerSecond;
  for (int i = 0; i < kConversions; ++i) dates.push_back(start.addMicroseconds(step * i));
  return dates;
}

// A million AD -> BS conversions per iteration; the per-conversion time is the reported
// time divided by the items count (items_per_second).
void BM_MillionAdToBsConversions(benchmark::State& state) {
  const std::vector<quellix::DateTime> dates = sampleDates();
  int64_t checksum = 0;
  for (auto _ : state) {
    for (const quellix::DateTime& date : dates) {
      const quellix::NepaliDateTime bs = quellix::safeToNepaliDateTime(date);
      checksum += bs.day;
    }
    benchmark::DoNotOptimize(checksum);
  }
  state.SetItemsProcessed(state.iterations() * kConversions);
  state.counters["ns_per_conversion"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * kConversions, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_MillionAdToBsConversions)->Unit(benchmark::kMillisecond);

void BM_BsToAd(benchmark::State& state) {
  int day = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(quellix::gregorianFromBs(2081, 1 + day % 12, 1 + day % 29));
    ++day;
  }
}
BENCHMARK(BM_BsToAd);

void BM_FormatBsPattern(benchmark::State& state) {
  const quellix::NepaliDateTime date{2081, 1, 1, 15, 5};
  for (auto _ : state) benchmark::DoNotOptimize(quellix::NepaliDateFormat("dd MMM yyyy").format(date));
}
BENCHMARK(BM_FormatBsPattern);


}  // namespace
