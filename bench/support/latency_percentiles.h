#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

namespace quellix::bench {

// The median and the 95th percentile of one time per event, as counters "<prefix>p50_ms" and
// "<prefix>p95_ms": a screen's budget is per event, and one slow event in twenty matters.
inline void reportPercentiles(benchmark::State& state, std::vector<double> ms, const std::string& prefix = "") {
  std::sort(ms.begin(), ms.end());
  if (ms.empty()) return;
  state.counters[prefix + "p50_ms"] = ms[ms.size() / 2];
  state.counters[prefix + "p95_ms"] = ms[std::min(ms.size() - 1, ms.size() * 95 / 100)];
}

inline double millisecondsBetween(std::chrono::steady_clock::time_point start, std::chrono::steady_clock::time_point end) {
  return std::chrono::duration<double, std::milli>(end - start).count();
}

// Times every run of `work` and reports the percentiles of those times.
template <typename Work>
void timeEachRun(benchmark::State& state, Work work) {
  std::vector<double> ms;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    work();
    ms.push_back(millisecondsBetween(start, std::chrono::steady_clock::now()));
  }
  reportPercentiles(state, ms);
}

}  // namespace quellix::bench
