#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/state/state.h"
#include "core/util/error.h"

namespace quellix {
namespace {

TEST(ProviderContainerTest, BuildsOnceAndCachesPerContainer) {
  int builds = 0;
  const auto answer = Provider<int>("answer", [&](Ref&) { return ++builds * 10; });
  ProviderContainer first;
  EXPECT_FALSE(first.exists(answer));
  EXPECT_EQ(first.read(answer), 10);
  EXPECT_EQ(first.read(answer), 10);
  EXPECT_TRUE(first.exists(answer));
  EXPECT_EQ(builds, 1);

  ProviderContainer second;
  EXPECT_EQ(second.read(answer), 20);
  EXPECT_EQ(first.read(answer), 10);
  EXPECT_EQ(builds, 2);
}

TEST(ProviderContainerTest, CopiesOfAProviderNameTheSameValue) {
  int builds = 0;
  const auto original = Provider<int>("original", [&](Ref&) { return ++builds; });
  const Provider<int> copy = original;
  ProviderContainer container;
  EXPECT_EQ(container.read(original), 1);
  EXPECT_EQ(container.read(copy), 1);
}

TEST(ProviderContainerTest, InvalidateRebuildsLazilyAndDisposesTheOldBuild) {
  int builds = 0;
  std::vector<std::string> events;
  const auto counter = Provider<int>("counter", [&](Ref& ref) {
    const int n = ++builds;
    ref.onDispose([&events, n] { events.push_back("dispose " + std::to_string(n)); });
    return n;
  });
  ProviderContainer container;
  EXPECT_EQ(container.read(counter), 1);
  container.invalidate(counter);
  EXPECT_EQ(events, (std::vector<std::string>{"dispose 1"}));
  EXPECT_EQ(builds, 1) << "nobody listens, so the rebuild waits for a read";
  EXPECT_EQ(container.read(counter), 2);
  EXPECT_EQ(container.read(counter), 2);
  // Invalidating something never built does nothing.
  const auto unused = Provider<int>("unused", [](Ref&) -> int { throw Error("never"); });
  container.invalidate(unused);
  EXPECT_FALSE(container.exists(unused));
}

TEST(ProviderContainerTest, WatchChainsRebuildDependantsOnly) {
  int baseBuilds = 0, middleBuilds = 0, topBuilds = 0, sideBuilds = 0;
  int baseValue = 1;
  const auto base = Provider<int>("base", [&](Ref&) { ++baseBuilds; return baseValue; });
  const auto middle = Provider<int>("middle", [&](Ref& ref) { ++middleBuilds; return ref.watch(base) * 10; });
  const auto top = Provider<int>("top", [&](Ref& ref) { ++topBuilds; return ref.watch(middle) + 1; });
  // Reading without watching makes no dependency.
  const auto side = Provider<int>("side", [&](Ref& ref) { ++sideBuilds; return ref.read(base); });
  ProviderContainer container;
  EXPECT_EQ(container.read(top), 11);
  EXPECT_EQ(container.read(side), 1);

  baseValue = 2;
  container.invalidate(base);
  EXPECT_EQ(container.read(top), 21);
  EXPECT_EQ(container.read(side), 1);
  EXPECT_EQ(baseBuilds, 2);
  EXPECT_EQ(middleBuilds, 2);
  EXPECT_EQ(topBuilds, 2);
  EXPECT_EQ(sideBuilds, 1);

  // Invalidating the middle leaves the base alone, and its equal value leaves the top alone.
  container.invalidate(middle);
  EXPECT_EQ(container.read(top), 21);
  EXPECT_EQ(baseBuilds, 2);
  EXPECT_EQ(middleBuilds, 3);
  EXPECT_EQ(topBuilds, 2);
}

TEST(ProviderContainerTest, ADependencyDroppedOnRebuildNoLongerTriggers) {
  bool useA = true;
  int aValue = 1, bValue = 2;
  int builds = 0;
  const auto a = Provider<int>("a", [&](Ref&) { return aValue; });
  const auto b = Provider<int>("b", [&](Ref&) { return bValue; });
  const auto pick = Provider<int>("pick", [&](Ref& ref) {
    ++builds;
    return useA ? ref.watch(a) : ref.watch(b);
  });
  ProviderContainer container;
  EXPECT_EQ(container.read(pick), 1);
  useA = false;
  aValue = 3;
  container.invalidate(a);
  EXPECT_EQ(container.read(pick), 2);
  aValue = 4;
  container.invalidate(a);
  EXPECT_EQ(container.read(pick), 2);
  EXPECT_EQ(builds, 2);
  bValue = 5;
  container.invalidate(b);
  EXPECT_EQ(container.read(pick), 5);
  EXPECT_EQ(builds, 3);
}

// A rebuild that gives an equal value stops there: what watches it is neither rebuilt nor
// notified, whether it is listened to (eager) or only read (lazy), and through a diamond a
// provider rebuilds once when only one side changed.
TEST(ProviderContainerTest, AnEqualRebuildStopsTheCascade) {
  int value = 1;
  int parityBuilds = 0, labelBuilds = 0, bothBuilds = 0;
  const auto source = Provider<int>("source", [&](Ref&) { return value; });
  const auto parity = Provider<int>("parity", [&](Ref& ref) {
    ++parityBuilds;
    return ref.watch(source) % 2;
  });
  const auto label = Provider<std::string>("label", [&](Ref& ref) {
    ++labelBuilds;
    return ref.watch(parity) == 0 ? std::string("even") : std::string("odd");
  });
  const auto both = Provider<int>("both", [&](Ref& ref) {
    ++bothBuilds;
    return ref.watch(parity) * 100 + ref.watch(source);
  });
  ProviderContainer container;
  std::vector<std::string> labels;
  Subscription listening = container.listen(label, [&](const std::string& v) { labels.push_back(v); });
  EXPECT_EQ(container.read(both), 101);

  struct Step {
    int value;
    std::vector<std::string> labels;
    int labelBuilds;
    int both;
    int bothBuilds;
  };
  const std::vector<Step> steps = {
      {3, {}, 1, 103, 2},      // parity unchanged: label neither rebuilt nor told
      {4, {"even"}, 2, 4, 3},  // parity changed: one rebuild, one call
      {4, {"even"}, 2, 4, 3},  // nothing changed at all
      {6, {"even"}, 2, 6, 4},
  };
  for (const Step& step : steps) {
    value = step.value;
    container.invalidate(source);
    EXPECT_EQ(labels, step.labels) << step.value;
    EXPECT_EQ(labelBuilds, step.labelBuilds) << step.value;
    EXPECT_EQ(container.read(both), step.both) << step.value;
    EXPECT_EQ(bothBuilds, step.bothBuilds) << step.value;
  }
  EXPECT_EQ(parityBuilds, 4) << "an equal source stops before the parity";
}

// Without `==` a value cannot be compared, so every rebuild counts as a change, as before.
TEST(ProviderContainerTest, ValuesWithoutEqualityAlwaysCascade) {
  struct Opaque {
    int n;
  };
  int builds = 0;
  const auto source = Provider<Opaque>("source", [](Ref&) { return Opaque{1}; });
  const auto list = Provider<std::vector<Opaque>>("list", [&](Ref& ref) {
    ++builds;
    return std::vector<Opaque>{ref.watch(source)};
  });
  const auto dependant = Provider<int>("dependant", [&](Ref& ref) { return static_cast<int>(ref.watch(list).size()); });
  ProviderContainer container;
  int calls = 0;
  Subscription listening = container.listen(dependant, [&](const int&) { ++calls; });
  container.invalidate(source);
  EXPECT_EQ(builds, 2);
  EXPECT_EQ(calls, 0) << "the count is an int, and equal";
}

TEST(ProviderContainerTest, ListenedDependantsRebuildEagerlyAndNotifyOnce) {
  int value = 1;
  int derivedBuilds = 0;
  const auto source = Provider<int>("source", [&](Ref&) { return value; });
  const auto derived = Provider<int>("derived", [&](Ref& ref) { ++derivedBuilds; return ref.watch(source) * 2; });
  // Watches `source` twice: directly and through `derived`.
  const auto sum = Provider<int>("sum", [&](Ref& ref) { return ref.watch(source) + ref.watch(derived); });
  ProviderContainer container;
  std::vector<int> seen;
  Subscription subscription = container.listen(sum, [&](const int& v) { seen.push_back(v); });
  EXPECT_TRUE(seen.empty());
  EXPECT_EQ(container.listenerCount(sum), 1u);

  value = 5;
  container.invalidate(source);
  EXPECT_EQ(seen, (std::vector<int>{15})) << "rebuilt before invalidate returned, one call";
  EXPECT_EQ(derivedBuilds, 2);

  subscription.cancel();
  EXPECT_EQ(container.listenerCount(sum), 0u);
  value = 6;
  container.invalidate(source);
  EXPECT_EQ(seen, (std::vector<int>{15}));
  EXPECT_EQ(derivedBuilds, 2) << "without listeners the rebuild is lazy";
  EXPECT_EQ(container.read(sum), 18);
}

TEST(ProviderContainerTest, ListenFiresImmediatelyWhenAskedAndCountsListeners) {
  const auto name = StateProvider<std::string>("name", [](Ref&) { return std::string("Asha"); });
  ProviderContainer container;
  std::vector<std::string> first, second;
  {
    Subscription a = container.listen(name, [&](const std::string& v) { first.push_back(v); }, true);
    Subscription b = container.listen(name, [&](const std::string& v) { second.push_back(v); });
    EXPECT_EQ(container.listenerCount(name), 2u);
    container.notifier(name).setState("Bikash");
    EXPECT_EQ(first, (std::vector<std::string>{"Asha", "Bikash"}));
    EXPECT_EQ(second, (std::vector<std::string>{"Bikash"}));
  }
  EXPECT_EQ(container.listenerCount(name), 0u);
  container.notifier(name).setState("Chandra");
  EXPECT_EQ(first.size(), 2u);
}

TEST(ProviderContainerTest, AListenerMayCancelAnotherDuringNotification) {
  const auto count = StateProvider<int>("count", [](Ref&) { return 0; });
  ProviderContainer container;
  int secondCalls = 0;
  Subscription second;
  Subscription first = container.listen(count, [&](const int&) { second.cancel(); });
  second = container.listen(count, [&](const int&) { ++secondCalls; });
  container.notifier(count).setState(1);
  EXPECT_EQ(secondCalls, 0);
  EXPECT_EQ(container.listenerCount(count), 1u);
}

struct PageParams {
  std::string search;
  int page = 1;
  auto operator<=>(const PageParams&) const = default;
};

TEST(ProviderFamilyTest, EqualParametersShareOneValue) {
  std::vector<std::string> built;
  const auto pageProvider = ProviderFamily<std::string, PageParams>("pageProvider", [&](Ref&, const PageParams& p) {
    built.push_back(p.search + "#" + std::to_string(p.page));
    return p.search + "#" + std::to_string(p.page);
  });
  ProviderContainer container;
  EXPECT_EQ(container.read(pageProvider({"rice", 1})), "rice#1");
  EXPECT_EQ(container.read(pageProvider({"rice", 1})), "rice#1");
  EXPECT_EQ(container.read(pageProvider({"rice", 2})), "rice#2");
  EXPECT_EQ(container.read(pageProvider({"Rice", 1})), "Rice#1");
  EXPECT_EQ(built, (std::vector<std::string>{"rice#1", "rice#2", "Rice#1"}));

  // One member, or the whole family.
  container.invalidate(pageProvider({"rice", 2}));
  container.read(pageProvider({"rice", 1}));
  container.read(pageProvider({"rice", 2}));
  EXPECT_EQ(built.size(), 4u);
  container.invalidate(pageProvider);
  container.read(pageProvider({"rice", 1}));
  container.read(pageProvider({"Rice", 1}));
  EXPECT_EQ(built.size(), 6u);
}

TEST(ProviderFamilyTest, TwoFamiliesWithEqualParametersStaySeparate) {
  const auto a = ProviderFamily<int, int>("a", [](Ref&, const int& n) { return n; });
  const auto b = ProviderFamily<int, int>("b", [](Ref&, const int& n) { return n * 100; });
  ProviderContainer container;
  EXPECT_EQ(container.read(a(3)), 3);
  EXPECT_EQ(container.read(b(3)), 300);
}

TEST(ProviderContainerTest, AThrowingBuilderFailsReadsAndWatchersUntilRebuilt) {
  bool fail = true;
  const auto flaky = Provider<int>("flaky", [&](Ref&) -> int {
    if (fail) throw Error("The database is not open.");
    return 7;
  });
  const auto dependant = Provider<int>("dependant", [&](Ref& ref) { return ref.watch(flaky) + 1; });
  const auto guarded = AsyncProvider<int>("guarded", [&](AsyncRef<int>& ref) { return ref.watch(flaky) * 2; });
  ProviderContainer container;
  EXPECT_THROW(container.read(flaky), Error);
  try {
    container.read(dependant);
    FAIL();
  } catch (const Error& e) {
    EXPECT_STREQ(e.what(), "The database is not open.");
  }
  const AsyncValue<int>& failed = container.read(guarded);
  EXPECT_TRUE(failed.hasError());
  EXPECT_FALSE(failed.isLoading());
  EXPECT_EQ(failed.errorMessage(), "The database is not open.");

  int calls = 0;
  Subscription s = container.listen(dependant, [&](const int&) { ++calls; }, true);
  EXPECT_EQ(calls, 0) << "a failed provider does not call its listeners";

  fail = false;
  container.invalidate(flaky);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(container.read(dependant), 8);
  EXPECT_EQ(container.read(guarded).value(), 14);
}

TEST(ProviderContainerTest, ACycleIsAnErrorNotACrash) {
  const Provider<int>* back = nullptr;
  const auto first = Provider<int>("first", [&](Ref& ref) { return ref.watch(*back) + 1; });
  const auto second = Provider<int>("second", [&](Ref& ref) { return ref.watch(first) + 1; });
  back = &second;
  ProviderContainer container;
  try {
    container.read(second);
    FAIL();
  } catch (const Error& e) {
    EXPECT_EQ(std::string(e.what()), "The provider second depends on itself.");
  }
}

TEST(ProviderContainerTest, WatchOutsideBuildIsRefused) {
  std::optional<Ref> kept;
  const auto other = Provider<int>("other", [](Ref&) { return 1; });
  const auto keeper = Provider<int>("keeper", [&](Ref& ref) {
    kept.emplace(ref);
    return 0;
  });
  ProviderContainer container;
  container.read(keeper);
  EXPECT_THROW(kept->watch(other), Error);
  EXPECT_EQ(kept->read(other), 1);
}

}  // namespace
}  // namespace quellix
