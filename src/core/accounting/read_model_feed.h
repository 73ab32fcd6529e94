#pragma once

#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "core/state/async_value.h"
#include "core/state/change_source.h"
#include "core/state/debouncer.h"
#include "core/state/ref.h"
#include "core/util/scheduler.h"
#include "core/util/subscription.h"

namespace quellix {

// Receives each result of a live read model: data, or the failure of one computation.
template <class T>
using LiveSink = std::function<void(const AsyncValue<T>&)>;

// How a live read model follows the database.
struct LiveFeedOptions {
  // Runs the first computation and the timer. Without one, everything runs at once.
  Scheduler* scheduler = nullptr;
  // Every change report restarts one timer of this length and the computation runs when it
  // fires; without a delay each report computes at once.
  std::optional<std::chrono::milliseconds> debounce;
  std::vector<ChangeSource> sources;
  // The first source also reports once as soon as it is watched, which gives a newly attached
  // listener a second computation after the first.
  bool firstSourceReportsAtStart = true;
};

// Attaches one listener to a live computation: it computes once at once (posted, so the caller
// holds the returned subscription before the first result), watches the sources, and computes
// again as `options` say. Results, failures included, reach `sink` only while the subscription
// is active; cancelling it stops the timer and the watches.
template <class T>
Subscription startLiveFeed(LiveFeedOptions options, std::function<T()> compute, LiveSink<T> sink) {
  struct State {
    bool open = true;
    std::unique_ptr<Debouncer> debouncer;
    std::vector<Subscription> watches;
    std::function<T()> compute;
    LiveSink<T> sink;
  };
  auto state = std::make_shared<State>();
  state->compute = std::move(compute);
  state->sink = std::move(sink);
  std::weak_ptr<State> weak = state;

  auto run = [weak] {
    const auto live = weak.lock();
    if (!live || !live->open) return;
    AsyncValue<T> result;
    try {
      result = AsyncValue<T>::data(live->compute());
    } catch (...) {
      result = AsyncValue<T>::error(std::current_exception());
    }
    if (live->open) live->sink(result);
  };
  auto report = [weak, run] {
    const auto live = weak.lock();
    if (!live || !live->open) return;
    if (live->debouncer) {
      live->debouncer->schedule(run);
    } else {
      run();
    }
  };

  if (options.scheduler != nullptr && options.debounce) {
    state->debouncer = std::make_unique<Debouncer>(*options.scheduler, *options.debounce);
  }
  if (options.scheduler != nullptr) {
    // A run that comes after the subscription ended finds the feed closed and does nothing.
    options.scheduler->post(run);
  }
  for (const ChangeSource& source : options.sources) state->watches.push_back(source(report));
  if (options.firstSourceReportsAtStart && !options.sources.empty()) {
    if (options.scheduler != nullptr) {
      options.scheduler->post(report);
    } else {
      report();
    }
  }
  if (options.scheduler == nullptr) run();

  return Subscription([state] {
    state->open = false;
    if (state->debouncer) state->debouncer->cancel();
    state->watches.clear();
  });
}

// The providers' form of the same: the provider is built again after a change report, through
// one timer of `delay` when there is a scheduler, else at once.
inline void rebuildOnChanges(Ref& ref, Scheduler* scheduler, std::optional<std::chrono::milliseconds> delay,
                             const std::vector<ChangeSource>& sources) {
  if (scheduler != nullptr && delay) {
    ref.invalidateOnDebounced(*scheduler, *delay, sources);
    return;
  }
  for (const ChangeSource& source : sources) ref.invalidateOn(source);
}

}  // namespace quellix
