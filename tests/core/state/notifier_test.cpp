#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/state/state.h"
#include "core/util/error.h"

namespace quellix {
namespace {

struct Basket {
  std::vector<std::string> items;
  double discount = 0;
};

class BasketNotifier : public Notifier<Basket> {
 public:
  void add(const std::string& item) {
    Basket next = state();
    next.items.push_back(item);
    setState(std::move(next));
  }
  void clear() { setState({}); }
  int builds = 0;

 protected:
  Basket build(Ref&) override {
    ++builds;
    return {};
  }
};

const auto basketProvider = NotifierProvider<BasketNotifier>("basketProvider");
const auto basketCountProvider =
    Provider<size_t>("basketCountProvider", [](Ref& ref) { return ref.watch(basketProvider).items.size(); });

TEST(NotifierTest, SetStateNotifiesListenersAndRebuildsWatchers) {
  ProviderContainer container;
  std::vector<size_t> counts;
  Subscription s = container.listen(basketCountProvider, [&](const size_t& n) { counts.push_back(n); });
  BasketNotifier& basket = container.notifier(basketProvider);
  basket.add("rice");
  basket.add("lentils");
  EXPECT_EQ(counts, (std::vector<size_t>{1, 2}));
  EXPECT_EQ(container.read(basketProvider).items.size(), 2u);
  EXPECT_EQ(&container.notifier(basketProvider), &basket) << "one notifier per container";
  EXPECT_EQ(basket.builds, 1);
}

TEST(NotifierTest, InvalidateCallsBuildAgainOnTheSameInstance) {
  ProviderContainer container;
  BasketNotifier& basket = container.notifier(basketProvider);
  basket.add("rice");
  container.invalidate(basketProvider);
  EXPECT_TRUE(container.read(basketProvider).items.empty());
  EXPECT_EQ(&container.notifier(basketProvider), &basket);
  EXPECT_EQ(basket.builds, 2);
}

class BadNotifier : public Notifier<int> {
 protected:
  int build(Ref&) override {
    setState(1);
    return 0;
  }
};

TEST(NotifierTest, SettingStateWhileBuildingIsAnError) {
  const auto bad = NotifierProvider<BadNotifier>("bad");
  ProviderContainer container;
  EXPECT_THROW(container.read(bad), Error);
  EXPECT_THROW(container.notifier(bad), Error);
}

TEST(StateProviderTest, StartsOverWhenWhatItWatchesChanges) {
  const auto organisation = StateProvider<std::string>("organisation", [](Ref&) { return std::string("org-1"); });
  const auto page = StateProvider<int>("page", [&](Ref& ref) {
    ref.watch(organisation);
    return 1;
  });
  ProviderContainer container;
  container.notifier(page).setState(4);
  container.notifier(page).update([](const int& p) { return p + 1; });
  EXPECT_EQ(container.read(page), 5);
  container.notifier(organisation).setState("org-2");
  EXPECT_EQ(container.read(page), 1);
}

class Service : public ChangeNotifier {
 public:
  void open(std::string user) {
    user_ = std::move(user);
    notifyListeners();
  }
  const std::string& user() const { return user_; }

 private:
  std::string user_ = "unauthenticated";
};

const auto serviceProvider = ChangeNotifierProvider<Service>("serviceProvider", [](Ref&) -> std::shared_ptr<Service> {
  throw Error("Initialize with override");
});
const auto folderProvider =
    Provider<std::string>("folderProvider", [](Ref& ref) { return "database/" + ref.watch(serviceProvider)->user(); });

TEST(OverrideTest, ValueSuppliedAtStartUpAndChangeNotificationsRebuildWatchers) {
  {
    ProviderContainer bare;
    try {
      bare.read(folderProvider);
      FAIL();
    } catch (const Error& e) {
      EXPECT_STREQ(e.what(), "Initialize with override");
    }
  }
  auto service = std::make_shared<Service>();
  ProviderContainer container({overrideWithValue(serviceProvider, service)});
  EXPECT_EQ(container.read(folderProvider), "database/unauthenticated");
  EXPECT_EQ(service->listenerCount(), 1u);
  std::vector<std::string> seen;
  Subscription s = container.listen(folderProvider, [&](const std::string& f) { seen.push_back(f); });
  service->open("user-7");
  EXPECT_EQ(seen, (std::vector<std::string>{"database/user-7"}));
  EXPECT_EQ(container.read(serviceProvider), service) << "the service itself is kept";
}

TEST(OverrideTest, BuildersAndNotifiersCanBeReplaced) {
  const auto greeting = Provider<std::string>("greeting", [](Ref&) { return std::string("Namaste"); });
  class PresetBasket : public BasketNotifier {
   protected:
    Basket build(Ref&) override { return {{"tea"}, 5}; }
  };
  ProviderContainer container({
      overrideWith(greeting, [](Ref&) { return std::string("Hola"); }),
      overrideWith(basketProvider, [] { return std::make_unique<PresetBasket>(); }),
  });
  EXPECT_EQ(container.read(greeting), "Hola");
  EXPECT_EQ(container.read(basketCountProvider), 1u);
  EXPECT_EQ(container.read(basketProvider).discount, 5);
  ProviderContainer plain;
  EXPECT_EQ(plain.read(greeting), "Namaste");

  EXPECT_THROW(ProviderContainer({overrideWithValue(greeting, std::string("a")),
                                  overrideWithValue(greeting, std::string("b"))}),
               Error);
}

TEST(OverrideTest, FamilyMembersCanBeOverridden) {
  const auto square = ProviderFamily<int, int>("square", [](Ref&, const int& n) { return n * n; });
  ProviderContainer container({overrideWithValue(square(3), 0)});
  EXPECT_EQ(container.read(square(3)), 0);
  EXPECT_EQ(container.read(square(4)), 16);
}

class CounterNotifier : public Notifier<int> {
 public:
  explicit CounterNotifier(int start) : start_(start) {}
  void increment() { setState(state() + 1); }

 protected:
  int build(Ref&) override { return start_; }

 private:
  int start_;
};

TEST(FamilyKindsTest, NotifierAndAsyncFamiliesKeepOneValuePerParameter) {
  int made = 0;
  const auto counters = NotifierProviderFamily<CounterNotifier, int>("counters", [&](const int& start) {
    ++made;
    return std::make_unique<CounterNotifier>(start);
  });
  const auto doubled = AsyncProviderFamily<int, int>(
      "doubled", [&](AsyncRef<int>& ref, const int& start) { return ref.watch(counters(start)) * 2; });
  ProviderContainer container;
  container.notifier(counters(10)).increment();
  container.notifier(counters(10)).increment();
  EXPECT_EQ(container.read(counters(10)), 12);
  EXPECT_EQ(container.read(counters(20)), 20);
  EXPECT_EQ(made, 2);
  EXPECT_EQ(container.read(doubled(10)).value(), 24);
  container.notifier(counters(10)).increment();
  EXPECT_EQ(container.read(doubled(10)).value(), 26);
  EXPECT_EQ(container.read(doubled(20)).value(), 40);
}

}  // namespace
}  // namespace quellix
