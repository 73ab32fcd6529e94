/*
 * Checks how AppRouter turns a location into a stack of pages, with faked inputs and a scheduler
 * that the tests run by hand. go, push and pop take effect at once, while a signal from the
 * RouterNotifier only queues a fresh judgement of the current location, which happens in
 * runPending. Tests change the session, lock or role through the shared inputs_; pages already
 * shown do not react until the next navigation or signal. Expectations read the stack through
 * screens and top, or the reports through a listener.
 */
#include "core/navigation/app_router.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/navigation/fake_router_inputs.h"
#include "core/navigation/route_table.h"
#include "core/util/scheduler.h"

namespace quellix {
namespace {

using testing::FakeRouterInputs;

// Keeps the location at each report, so a test can check how often the router reported as well as
// where it went.
class RecordingListener final : public AppRouterListener {
 public:
  void routerChanged(const AppRouter& router) override { locations.push_back(router.currentLocation()); }
  std::vector<std::string> locations;
};

// A signed-in, unlocked owner unless a test says otherwise.
class AppRouterTest : public ::testing::Test {
 protected:
  // The notifier holds the same inputs_ object, so a test can change these fields later and the
  // router sees the new values.
  AppRouterTest() {
    inputs_->session = true;
    inputs_->setupComplete = true;
  }

  // Built on first use and reused afterwards. A test that drops router_ must not call this again
  // if it wants the router to stay gone.
  AppRouter& router() {
    if (!router_) router_ = std::make_unique<AppRouter>(notifier_, scheduler_);
    return *router_;
  }
  // Gives the stack from bottom to top. A page is asked whether it is a not-found page before its
  // route is read.
  std::vector<std::string> screens() {
    std::vector<std::string> names;
    for (const RoutePage& page : router().pages())
      names.push_back(page.isNotFound() ? "not found" : page.route->screen);
    return names;
  }
  // Copies the stack into pages_ so that the returned reference has something to point to. The
  // next call overwrites it, so don't hold the reference across a navigation. The stack must not
  // be empty, as it is before start or a first go, because back() on an empty vector is undefined.
  const RoutePage& top() {
    pages_ = router().pages();
    return pages_.back();
  }

  // The order of these members matters: notifier_ is built from inputs_, and router_ comes last so
  // that it is destroyed before the notifier and scheduler it was given.
  std::shared_ptr<FakeRouterInputs> inputs_ = std::make_shared<FakeRouterInputs>();
  std::shared_ptr<RouterNotifier> notifier_ = std::make_shared<RouterNotifier>(inputs_, "quellixledger");
  std::shared_ptr<ManualScheduler> scheduler_ = std::make_shared<ManualScheduler>();
  std::unique_ptr<AppRouter> router_;
  std::vector<RoutePage> pages_;
};

TEST_F(AppRouterTest, StartsOnTheDashboardThenTheRedirectDecides) {
  EXPECT_EQ(router().initialLocation(), "/dashboard");
  EXPECT_FALSE(router().isMounted());
  EXPECT_TRUE(router().pages().empty());
  // Set after the router exists but before start: the redirect reads the inputs when it runs, so
  // this still decides the first page.
  inputs_->session = false;
  inputs_->setupComplete = false;
  router().start();
  EXPECT_TRUE(router().isMounted());
  EXPECT_EQ(router().currentLocation(), "/sign-in");
  EXPECT_EQ(screens(), std::vector<std::string>{"SignInScreen"});
  EXPECT_TRUE(top().fullWindow());
}

TEST_F(AppRouterTest, GoShowsTheRouteWithItsParentsPushStacksPopReturns) {
  // One go builds the whole chain of parents beneath the requested page, here three pages deep.
  router().go("/ledger/journal-entries/create");
  EXPECT_EQ(screens(),
            (std::vector<std::string>{"ChartOfAccountsScreen", "JournalEntriesScreen", "CreateJournalEntryScreen"}));
  EXPECT_FALSE(top().fullWindow());

  // go replaces the stack instead of adding to it. With one page left there is nothing to return
  // to, so pop refuses and reports false.
  router().go("/inventory");
  EXPECT_EQ(screens(), std::vector<std::string>{"InventoryScreen"});
  EXPECT_FALSE(router().canPop());
  EXPECT_FALSE(router().pop());

  router().push("/inventory/entry?type=purchase");
  // The extra object goes to the page but does not appear in the location.
  router().push("/reset-pin", std::string("ABCD-EFGH-JKLM"));
  EXPECT_EQ(screens(), (std::vector<std::string>{"InventoryScreen", "StockEntryScreen", "ResetPinScreen"}));
  EXPECT_EQ(router().currentLocation(), "/reset-pin");
  EXPECT_TRUE(top().fullWindow());

  EXPECT_TRUE(router().pop());
  // The pushed location comes back whole, query included.
  EXPECT_EQ(router().currentLocation(), "/inventory/entry?type=purchase");
  EXPECT_TRUE(router().pop());
  EXPECT_EQ(router().currentLocation(), "/inventory");

  // Without pushes, pop leaves a nested route for its parent.
  router().go("/settings/data-management/backup?x=1");
  EXPECT_TRUE(router().pop());
  // The query belonged to the child: /settings/data-management/backup?x=1 leaves for its parent
  // without x=1.
  EXPECT_EQ(router().currentLocation(), "/settings/data-management");
  EXPECT_EQ(screens(), (std::vector<std::string>{"SettingsScreen", "DataManagementSettingsScreen"}));
}

TEST_F(AppRouterTest, ArgumentsComeFromTheQueryAndTheExtraObject) {
  // Only a missing type gets the default. Any text that is present reaches the screen unchanged,
  // even "restock".
  router().go("/inventory/entry");
  EXPECT_EQ(top().arguments.stockEntryType, "opening_stock");
  router().go("/inventory/entry?type=purchase");
  EXPECT_EQ(top().arguments.stockEntryType, "purchase");
  router().go("/inventory/entry?type=restock");
  EXPECT_EQ(top().arguments.stockEntryType, "restock");
  router().go("/inventory/entry?type=");
  EXPECT_EQ(top().arguments.stockEntryType, "");  // present but empty is handed over too

  // Here, unlike for stock entries, the text is turned into a VoucherType, so an unknown name or a
  // different case ends as a receipt.
  const std::pair<std::string, VoucherType> vouchers[] = {{"/vouchers/add?type=contra", VoucherType::contra},
                                                          {"/vouchers/add?type=payment", VoucherType::payment},
                                                          {"/vouchers/add", VoucherType::receipt},
                                                          {"/vouchers/add?type=Contra", VoucherType::receipt},
                                                          {"/vouchers/add?type=journal", VoucherType::receipt}};
  for (const auto& [location, type] : vouchers) {
    router().go(location);
    EXPECT_EQ(top().arguments.voucherType, type) << location;
  }

  router().go("/alerts?tab=expiring");
  EXPECT_TRUE(top().arguments.openExpiringTab);
  // The tab opens only on exactly "expiring": a missing tab, another name or a capital letter
  // leaves it closed.
  for (const std::string location : {"/alerts", "/alerts?tab=low_stock", "/alerts?tab=Expiring"}) {
    router().go(location);
    EXPECT_FALSE(top().arguments.openExpiringTab) << location;
  }

  // Nothing is expected of this first go, since a session is still set; the same location is
  // requested again once it is gone.
  router().go("/sign-in?email=owner%2Bshop%40example.com");
  inputs_->session = false;  // the sign-in form is for someone signed out
  router().go("/sign-in?email=owner%2Bshop%40example.com");
  // The escapes are decoded: %2B gives the plus sign and %40 the at sign.
  EXPECT_EQ(top().arguments.email, "owner+shop@example.com");
  router().go("/confirm-email");
  // The argument is empty, not carried over from the page before.
  EXPECT_FALSE(top().arguments.email);
}

TEST_F(AppRouterTest, ProductAndVendorTravelAsTheExtraObject) {
  router().go("/inventory/edit");
  // Without a product the screen still opens, unlike the vendor history below, which sends the
  // user to the list.
  EXPECT_EQ(top().route->screen, "AddEditProductScreen");
  EXPECT_FALSE(top().arguments.product);
  Product product;
  product.name = "Rice";
  router().push("/inventory/edit", product);
  ASSERT_TRUE(top().arguments.product);
  EXPECT_EQ(top().arguments.product->name, "Rice");

  Vendor vendor;
  vendor.name = "Himal Traders";
  router().go("/vendors");
  router().push("/vendors/history", vendor);
  ASSERT_TRUE(top().arguments.vendor);
  EXPECT_EQ(top().arguments.vendor->name, "Himal Traders");
  // Without a vendor there is no history to show: the vendor list instead.
  router().go("/vendors/history");
  EXPECT_EQ(router().currentLocation(), "/vendors");
}

TEST_F(AppRouterTest, ResetPinTakesTheTokenFromTheQueryAndTheCodeFromTheExtraObject) {
  router().go("/reset-pin?token=magiclink");
  EXPECT_EQ(top().arguments.token, "magiclink");
  EXPECT_FALSE(top().arguments.code);

  // A map can carry both the code and the user id. The token is empty because this location has no
  // query.
  router().push("/reset-pin", RouteExtraMap{{"code", "ABCD"}, {"userId", "user-1"}});
  EXPECT_EQ(top().arguments.code, "ABCD");
  EXPECT_EQ(top().arguments.userId, "user-1");
  EXPECT_FALSE(top().arguments.token);

  // A plain string is taken as the code alone.
  router().push("/reset-pin", std::string("WXYZ"));
  EXPECT_EQ(top().arguments.code, "WXYZ");
  EXPECT_FALSE(top().arguments.userId);

  // An extra object of another type is ignored without an error.
  router().push("/reset-pin", 42);
  EXPECT_FALSE(top().arguments.code);
  EXPECT_FALSE(top().arguments.userId);
}

// The pin has three states, and only true opens the reset page; false and an empty value both turn
// the owner back. The order shows in where a request lands: for reset-organization a member is
// stopped by the outer rule and lands on /settings, while an admin passes that one, fails the
// inner rule and lands on /settings/data-management.
TEST_F(AppRouterTest, SettingsRulesRunOutermostFirstAfterTheRedirect) {
  struct Case {
    TeamMemberRole role;
    std::optional<bool> pin;
    std::string requested;
    std::string landed;
  };
  const Case cases[] = {
      {TeamMemberRole::member, true, "/settings/financial", "/settings"},
      {TeamMemberRole::admin, false, "/settings/financial", "/settings/financial"},
      {TeamMemberRole::member, true, "/settings/data-management/reset-organization", "/settings"},
      {TeamMemberRole::admin, true, "/settings/data-management/reset-organization", "/settings/data-management"},
      {TeamMemberRole::owner, std::nullopt, "/settings/data-management/reset-organization",
       "/settings/data-management"},
      {TeamMemberRole::owner, false, "/settings/data-management/reset-organization", "/settings/data-management"},
      {TeamMemberRole::owner, true, "/settings/data-management/reset-organization",
       "/settings/data-management/reset-organization"},
      {TeamMemberRole::member, false, "/settings/data-management/backup", "/settings"},
      {TeamMemberRole::admin, false, "/settings/data-management/backup", "/settings/data-management/backup"},
      {TeamMemberRole::member, false, "/settings/team", "/settings/team"},
      {TeamMemberRole::member, false, "/settings/general", "/settings/general"},
      {TeamMemberRole::member, false, "/settings/%66inancial", "/settings"},  // an escaped path is no way round
  };
  for (const Case& c : cases) {
    // Role and pin must be set before go, because the rules read them while the navigation is
    // judged.
    inputs_->role = c.role;
    inputs_->pinEnabled = c.pin;
    router().go(c.requested);
    EXPECT_EQ(router().currentLocation(), c.landed) << c.requested << " as " << static_cast<int>(c.role);
  }
  // A deep link is judged like any navigation: a locked application never reaches the settings,
  // not even by way of a path that starts like one of the recovery routes.
  inputs_->role = TeamMemberRole::owner;
  inputs_->locked = true;
  // As URLs, the second path climbs out of /update-password to /pos, and in the third %2F stands
  // for a slash. Matching on the beginning of the text would take both for recovery routes.
  for (const std::string location : {"/settings/financial", "/update-password/../pos", "/reset-pin%2F..%2Fpos"}) {
    router().go(location);
    EXPECT_EQ(router().currentLocation(), "/profile-switcher") << location;
  }
}

TEST_F(AppRouterTest, UnknownPathsAndFailedReadsShowTheNotFoundPage) {
  router().go("/nowhere?x=1");
  ASSERT_TRUE(top().isNotFound());
  EXPECT_TRUE(top().fullWindow());
  // The message repeats the requested location with its query.
  EXPECT_NE(top().errorText.find("no routes for location: /nowhere?x=1"), std::string::npos);

  for (const std::string location : {"/", "/dashboard/", "/Dashboard", "/x%zz", "https://example.com/dashboard"}) {
    router().go(location);
    // Of these only /dashboard/ is found, so a slash at the end is forgiven. The bare root, a
    // different case, the broken escape %zz and a full URL with a host are not.
    EXPECT_EQ(top().isNotFound(), location != "/dashboard/") << location;
  }

  // An error thrown while the inputs are read does not escape from go. It becomes a not-found page
  // carrying the error's text, even though /dashboard is a known route.
  inputs_->session = false;
  inputs_->failReads = true;
  router().go("/dashboard");
  ASSERT_TRUE(top().isNotFound());
  EXPECT_NE(top().errorText.find("The database could not be read."), std::string::npos);
}

TEST_F(AppRouterTest, ANotifierSignalJudgesTheCurrentLocationAgainOnTheNextTurn) {
  // Declared before the subscription so that it outlives it. The subscription has to be kept, as
  // it is what is cancelled at the end.
  RecordingListener listener;
  Subscription subscription = router().addListener(listener);
  router().start();
  router().push("/inventory/entry?type=purchase");
  ASSERT_EQ(listener.locations, (std::vector<std::string>{"/dashboard", "/inventory/entry?type=purchase"}));

  // Nothing changed for the redirect: the stack stays, pushed page included.
  notifier_->notifyChanged();
  scheduler_->runPending();
  // The listener hears nothing of this run either: the count of three below is made up of start,
  // the push and the move to the switcher.
  EXPECT_EQ(router().pages().size(), 2u);

  inputs_->locked = true;
  notifier_->notifyChanged();
  notifier_->notifyChanged();
  EXPECT_EQ(router().currentLocation(), "/inventory/entry?type=purchase");  // not inside the caller's turn
  scheduler_->runPending();
  EXPECT_EQ(router().currentLocation(), "/profile-switcher");
  // The redirect replaces the whole stack, so the pushed entry page is gone and a pop cannot bring
  // it back.
  EXPECT_EQ(router().pages().size(), 1u);
  EXPECT_EQ(listener.locations.size(), 3u);  // two signals, one re-evaluation

  // Unlocking leaves the user on the switcher until it navigates.
  inputs_->locked = false;
  notifier_->notifyChanged();
  scheduler_->runPending();
  EXPECT_EQ(router().currentLocation(), "/profile-switcher");

  // Signing out with no completed set-up leads to sign-in.
  inputs_->session = false;
  inputs_->setupComplete = false;
  notifier_->notifyChanged();
  scheduler_->runPending();
  EXPECT_EQ(router().currentLocation(), "/sign-in");

  // A page beneath the top that the new state forbids does not come back on a pop.
  inputs_->session = true;
  inputs_->setupComplete = true;
  router().go("/settings/financial");
  router().push("/inventory/entry");
  inputs_->role = TeamMemberRole::member;
  notifier_->notifyChanged();
  scheduler_->runPending();
  // The stack is built again from the top location with that page's own parent. InventoryScreen
  // therefore takes the place of the settings pages that lay beneath the push.
  EXPECT_EQ(screens(), (std::vector<std::string>{"InventoryScreen", "StockEntryScreen"}));
  EXPECT_EQ(router().currentLocation(), "/inventory/entry");

  subscription.cancel();
  // The notifier and the scheduler outlive the router here. No expectation follows: the test
  // passes if neither the signal nor the run reaches the destroyed object.
  router_.reset();
  notifier_->notifyChanged();  // a router that is gone hears nothing
  scheduler_->runPending();
}

}  // namespace
}  // namespace quellix
