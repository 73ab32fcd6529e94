/*
 * Tests reminders from the timer tick down to the desktop toast. A timer calls the controller each
 * minute; the controller compares the clock with the saved reminder time, looks up batches and
 * products of the current organisation, and hands its texts to a service that prefers Windows
 * toasts and falls back to a second notifier. Stored date, hour and minute markers keep one
 * reminder from appearing twice. Clock, scheduler, preferences and notifiers are replaced by test
 * versions, so a test moves time itself.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/accounting/accounting_service.h"
#include "core/inventory/inventory_service.h"
#include "core/platform/fake_auth_service.h"
#include "core/platform/fake_desktop_notifier.h"
#include "core/platform/memory_preferences.h"
#include "core/shell/notification_controller.h"
#include "core/shell/notification_providers.h"
#include "core/shell/notification_service.h"
#include "core/shell/notification_tap_route.h"
#include "core/shell/reminder_settings.h"
#include "core/shell/reminder_timer.h"
#include "core/storage/repositories.h"
#include "core/util/logger.h"
#include "support/storage_fixture.h"

namespace quellix::testing {
namespace {

using Shown = FakeDesktopNotifier::Shown;
using std::chrono::milliseconds;

// Wraps an object in a shared pointer whose deleter does nothing, for interfaces that ask for
// shared ownership. The object stays with its owner, the fixture or the test's stack, and must
// outlive each copy of the pointer.
template <class T>
std::shared_ptr<T> borrowed(T& object) {
  return std::shared_ptr<T>(&object, [](T*) {});
}

// Collects the diagnostic lines written while it lives.
class NotificationLogCapture {
 public:
  // The logger is global, so its switch is remembered before it is turned on. The sink captures
  // this object and may not stay installed after it is gone.
  NotificationLogCapture() {
    wasEnabled_ = Logger::enabled();
    Logger::setEnabled(true);
    Logger::setSink([this](Logger::Level, std::string_view line) { lines.emplace_back(line); });
  }
  // Puts back the remembered switch, but leaves an empty sink rather than an earlier one, so
  // captures must not be nested.
  ~NotificationLogCapture() {
    Logger::setSink({});
    Logger::setEnabled(wasEnabled_);
  }
  std::vector<std::string> lines;

 private:
  bool wasEnabled_ = false;
};

TEST(NotificationService, InitialisesTheToastsOnceWithTheProgramsIdentity) {
  auto toasts = std::make_shared<FakeDesktopNotifier>();
  auto fallback = std::make_shared<FakeDesktopNotifier>();
  NotificationService service(toasts, fallback);
  std::vector<std::optional<std::string>> taps;
  service.setOnNotificationTap([&](const std::optional<std::string>& p) { taps.push_back(p); });

  service.init();
  service.init();
  service.showNotification("Title", "Body", std::string("low_stock"));
  // Two init calls and a show add up to one initialisation, and the fallback is left alone while
  // the toasts work.
  EXPECT_EQ(toasts->initializeCalls(), 1);
  EXPECT_EQ(fallback->initializeCalls(), 0);
  EXPECT_TRUE(service.toastsReady());
  EXPECT_EQ(toasts->setup()->appUserModelId, "Quellix.Ledger.App");
  EXPECT_EQ(toasts->setup()->displayName, "Quellix Ledger");
  EXPECT_EQ(toasts->setup()->activatorClassId, "Quellix-Ledger-Notification");
  EXPECT_EQ(toasts->shown(), (std::vector<Shown>{{"Title", "Body", std::string("low_stock")}}));

  toasts->activate(std::string("expiry:7"));
  EXPECT_EQ(taps, (std::vector<std::optional<std::string>>{std::string("expiry:7")}));
}

TEST(NotificationService, FallsBackAndRetriesAfterAFailedStart) {
  NotificationLogCapture log;
  auto toasts = std::make_shared<FakeDesktopNotifier>();
  auto fallback = std::make_shared<FakeDesktopNotifier>();
  toasts->setFailInitialize(true);
  fallback->setFailInitialize(true);
  NotificationService service(toasts, fallback);

  service.showNotification("T", "B");  // neither facility: nothing shown, nothing thrown
  EXPECT_FALSE(service.initialized());
  // The show starts the facilities itself, since init was not called: toasts are tried first, then
  // the fallback, and last the show reports that it has nothing to use. Each failure is one log
  // line.
  EXPECT_EQ(log.lines, (std::vector<std::string>{"Error initializing Windows Toast: notification facility unavailable",
                                                 "Error initializing notifications: notification facility unavailable",
                                                 "Error showing notification: notifications are not initialised"}));

  fallback->setFailInitialize(false);
  std::vector<std::optional<std::string>> taps;
  service.setOnNotificationTap([&](const std::optional<std::string>& p) { taps.push_back(p); });
  // A failed start is not final. This show tries the toasts a second time, fails again, and then
  // reaches the fallback, which now starts.
  service.showNotification("T", "B", std::string("low_stock"));
  EXPECT_TRUE(service.initialized());
  EXPECT_FALSE(service.toastsReady());
  EXPECT_EQ(toasts->initializeCalls(), 2);
  EXPECT_EQ(fallback->setup()->defaultIcon, "ic_notification");
  EXPECT_EQ(fallback->setup()->defaultActionLabel, "Open notification");
  EXPECT_EQ(fallback->shown(), (std::vector<Shown>{{"T", "B", std::string("low_stock")}}));
  fallback->activate(std::nullopt);
  EXPECT_EQ(taps, (std::vector<std::optional<std::string>>{std::nullopt}));

  fallback->setFailShow(true);
  log.lines.clear();
  service.showNotification("T", "B");
  EXPECT_EQ(log.lines, (std::vector<std::string>{"Error showing notification: notification refused"}));
}

TEST(NotificationTapRoute, ExpiryAndLowStockPayloadsOpenTheAlerts) {
  using Route = std::optional<std::string>;
  EXPECT_EQ(notificationTapRoute(std::string("expiry:42")), Route("/alerts?tab=expiring"));
  EXPECT_EQ(notificationTapRoute(std::string("low_stock")), Route("/alerts"));
  // Low stock has to match as a whole, and the expiry prefix is case-sensitive. The number after
  // the colon does not enter the route.
  EXPECT_EQ(notificationTapRoute(std::string("low_stock_extra")), std::nullopt);
  EXPECT_EQ(notificationTapRoute(std::string("Expiry:42")), std::nullopt);
  EXPECT_EQ(notificationTapRoute(std::string("")), std::nullopt);
  EXPECT_EQ(notificationTapRoute(std::nullopt), std::nullopt);
}

TEST(ReminderSettings, DefaultsAndCheckedSaves) {
  MemoryPreferences preferences;
  EXPECT_EQ(ReminderSettings::load(preferences), (ReminderSettings{true, 9, 0}));
  ReminderSettings{false, 18, 45}.save(preferences);
  EXPECT_EQ(ReminderSettings::load(preferences), (ReminderSettings{false, 18, 45}));
  EXPECT_EQ(preferences.getInt("reminder_hour"), 18);

  // Hour 24 and minute -1 are just outside the range. The check comes before the first write: both
  // rejected values have reminders on, yet the saved switch stays off.
  EXPECT_THROW((ReminderSettings{true, 24, 0}.save(preferences)), Error);
  EXPECT_THROW((ReminderSettings{true, 9, -1}.save(preferences)), Error);
  EXPECT_EQ(ReminderSettings::load(preferences), (ReminderSettings{false, 18, 45}));  // unchanged
}

TEST(NotificationController, LowStockBodyNamesThreeAndCountsTheRest) {
  using Names = std::vector<std::string>;
  EXPECT_EQ(NotificationController::lowStockBody(Names{}), std::nullopt);
  EXPECT_EQ(NotificationController::lowStockBody(Names{"Tea"}), "Low stock: Tea");
  EXPECT_EQ(NotificationController::lowStockBody(Names{"A", "B", "C"}), "Low stock: A, B, C");
  EXPECT_EQ(NotificationController::lowStockBody(Names{"A", "B", "C", "D"}), "Low stock: A, B, C and 1 others.");
  EXPECT_EQ(NotificationController::lowStockBody(Names{"A", "B", "C", "D", "E"}), "Low stock: A, B, C and 2 others.");
}

// An organisation with products and batches, a reminder controller over it, and a clock that
// the test moves to the reminder time.
class ReminderTest : public ::testing::Test {
 protected:
  // Builds the inventory and accounting services over test storage, with fakes for sign-in and
  // toasts and preferences held in memory. The two callbacks read orgId_ and failQueries_ at each
  // call, so a test can change them after the controller is built. The clock starts at 09:00:20,
  // inside the default reminder minute, so a test can check at once.
  ReminderTest()
      : auth_(std::make_shared<FakeAuthService>()),
        accounting_(std::make_shared<AccountingService>(storage_.servicePtr(), auth_, storage_.clock())),
        inventory_(std::make_shared<InventoryService>(storage_.servicePtr(), accounting_,
                                                      std::make_shared<LocalProductRepository>(storage_.db()), auth_,
                                                      storage_.clock())),
        toasts_(std::make_shared<FakeDesktopNotifier>()),
        service_(std::make_shared<NotificationService>(toasts_, nullptr)),
        preferences_(std::make_shared<MemoryPreferences>()),
        controller_(
            service_, preferences_, borrowed<const Clock>(storage_.clock()), [this] { return orgId_; },
            [this] {
              if (failQueries_) throw Error("The database is closed.");
              return inventory_;
            }) {
    accounting_->seedDefaultAccounts(storage_.orgId());
    orgId_ = storage_.orgId();
    at(2024, 6, 15, 9, 0, 20);
  }

  void at(int y, int mo, int d, int h, int mi, int s = 0) { storage_.clock().set(DateTime::local(y, mo, d, h, mi, s)); }

  Product addProduct(const std::string& name, double stock, double lowStockAlert, int64_t expiryAlertDays = 0) {
    Product p;
    p.orgId = storage_.orgId();
    p.name = name;
    p.sku = "SKU-" + name;
    p.currentStock = stock;
    p.lowStockAlert = lowStockAlert;
    p.expiryAlertDays = expiryAlertDays;
    return inventory_->createProduct(p);
  }
  // Writes the entry straight to storage, not through the inventory service, so a past expiry date
  // or a missing batch number can be set up directly. All 5 units are still left in the batch.
  void addBatch(const Product& p, std::optional<std::string> number, DateTime expiry) {
    StockEntry e;
    e.orgId = storage_.orgId();
    e.productId = p.id;
    e.type = StockEntryType::purchase;
    e.quantity = e.remainingQuantity = 5;
    e.batchNumber = std::move(number);
    e.expiryDate = expiry;
    e.date = e.createdAt = storage_.clock().now();
    storage_.db().write([&] { storage_.db().collection<StockEntry>().put(e); });
  }
  // Works in microseconds: 36 hours are 129,600,000,000, too many for 32 bits. A negative value
  // gives a moment in the past.
  DateTime inHours(double hours) { return storage_.clock().now().addMicroseconds(int64_t(hours * 3600e6)); }

  // Members are initialised in the order they are declared here. The services and the controller
  // are built from members above them, so keep the order; controller_ comes last and is destroyed
  // first.
  StorageFixture storage_;
  std::shared_ptr<FakeAuthService> auth_;
  std::shared_ptr<AccountingService> accounting_;
  std::shared_ptr<InventoryService> inventory_;
  std::shared_ptr<FakeDesktopNotifier> toasts_;
  std::shared_ptr<NotificationService> service_;
  std::shared_ptr<MemoryPreferences> preferences_;
  std::optional<std::string> orgId_;
  bool failQueries_ = false;
  NotificationController controller_;
};

TEST_F(ReminderTest, ExpiringBatchesAreRemindedOnceInTheReminderMinute) {
  NotificationLogCapture log;
  Product milk = addProduct("Milk", 50, 0, 7);
  Product curd = addProduct("Curd", 50, 0, 7);
  // Days are cut toward zero, not rounded down: -12 hours give 0 and -60 hours give -2, where
  // rounding down would give -1 and -3. Milk is within its seven-day warning, and batches already
  // expired are reported as well.
  addBatch(milk, std::string("B1"), inHours(36));   // one and a half days: 1
  addBatch(curd, std::nullopt, inHours(-12));       // expired half a day ago: 0
  addBatch(curd, std::string("C9"), inHours(-60));  // expired two and a half days ago: -2

  controller_.checkAndShowNotifications();
  const std::string milkPayload = "expiry:" + std::to_string(milk.id);
  const std::string curdPayload = "expiry:" + std::to_string(curd.id);
  EXPECT_EQ(toasts_->shown(), (std::vector<Shown>{
                                  {"Expiry Alert: Milk", "Batch B1 expires in 1 days.", milkPayload},
                                  {"Expiry Alert: Curd", "Batch N/A expires in 0 days.", curdPayload},
                                  {"Expiry Alert: Curd", "Batch C9 expires in -2 days.", curdPayload},
                              }));
  EXPECT_EQ(preferences_->getString("last_notification_date"), "2024-06-15");
  EXPECT_EQ(preferences_->getInt("last_notification_hour"), 9);
  EXPECT_EQ(preferences_->getInt("last_notification_minute"), 0);
  EXPECT_EQ(log.lines.back(), "Shown 3 notifications");

  // A delayed second tick in the same minute finds the markers.
  toasts_->clearShown();
  at(2024, 6, 15, 9, 0, 50);
  controller_.checkAndShowNotifications();
  EXPECT_TRUE(toasts_->shown().empty());

  // The next day at the same time it reminds again.
  at(2024, 6, 16, 9, 0, 5);
  // A day later Milk still has about 12 hours left and the Curd batches stay expired, so all three
  // come again.
  controller_.checkAndShowNotifications();
  EXPECT_EQ(toasts_->shown().size(), 3u);
}

TEST_F(ReminderTest, LowStockListsActiveProductsByNameAtOrUnderTheirLevel) {
  // Added first but last by name: four products are low, and sorting puts Zinc behind Apple, Eggs
  // and Flour, where it becomes the 1 in the text.
  addProduct("Zinc", 2, 5);
  addProduct("Apple", 5, 5);   // at the level: low
  addProduct("Bread", 9, 0);   // level 0: never low
  addProduct("Bread0", 0, 0);  // level 0, even with nothing left
  addProduct("Cocoa", 6, 5);   // above
  Product gone = addProduct("Dates", 0, 5);
  gone.isActive = false;
  inventory_->updateProduct(gone);
  addProduct("Eggs", 1, 3);
  addProduct("Flour", 0, 1);

  controller_.checkAndShowNotifications();
  EXPECT_EQ(toasts_->shown(), (std::vector<Shown>{{"Low Stock Alert", "Low stock: Apple, Eggs, Flour and 1 others.",
                                                   std::string("low_stock")}}));
}

TEST_F(ReminderTest, NothingIsShownOrStoredWhenNotDue) {
  addProduct("Tea", 0, 5);
  struct Case {
    const char* name;
    std::function<void()> arrange;
  };
  const Case cases[] = {
      {"reminders off", [this] { preferences_->setBool("notifications_enabled", false); }},
      {"the minute after", [this] { at(2024, 6, 15, 9, 1, 0); }},
      {"another hour", [this] { at(2024, 6, 15, 10, 0, 0); }},
      {"no organisation", [this] { orgId_ = std::nullopt; }},
      {"another reminder time", [this] { preferences_->setInt("reminder_minute", 30); }},
  };
  for (const Case& c : cases) {
    // Each case starts from fresh preferences, so neither settings nor markers carry over from the
    // one before.
    preferences_ = std::make_shared<MemoryPreferences>();
    orgId_ = storage_.orgId();
    at(2024, 6, 15, 9, 0, 0);
    // The controller was built with the earlier preferences, so the new store needs a new
    // controller. The case is arranged afterwards, which also shows that settings, clock and
    // organisation are read at the check.
    controller_ = NotificationController(
        service_, preferences_, borrowed<const Clock>(storage_.clock()), [this] { return orgId_; },
        [this] { return inventory_; });
    c.arrange();
    controller_.checkAndShowNotifications();
    EXPECT_TRUE(toasts_->shown().empty()) << c.name;
    EXPECT_FALSE(preferences_->contains("last_notification_date")) << c.name;
  }
}

TEST_F(ReminderTest, NothingToSayLeavesNoMarkers) {
  addProduct("Tea", 50, 5);
  controller_.checkAndShowNotifications();
  EXPECT_TRUE(toasts_->shown().empty());
  EXPECT_FALSE(preferences_->contains("last_notification_date"));
}

TEST_F(ReminderTest, ANewReminderTimeTheSameDayRemindsAgain) {
  addProduct("Tea", 0, 5);
  controller_.checkAndShowNotifications();
  preferences_->setInt("reminder_minute", 5);
  controller_.refreshNotifications();
  // The stored markers say 09:00, so 09:05 on the same date does not match them and counts as a
  // new reminder.
  at(2024, 6, 15, 9, 5, 10);
  controller_.checkAndShowNotifications();
  EXPECT_EQ(toasts_->shown().size(), 2u);
  EXPECT_EQ(preferences_->getInt("last_notification_minute"), 5);
}

TEST_F(ReminderTest, FailedToastsStillMarkTheDayAndFailedQueriesDoNot) {
  addProduct("Tea", 0, 5);
  failQueries_ = true;
  // The query error leaves the check before any marker is written, so the retry below, in the same
  // minute, can still run.
  EXPECT_THROW(controller_.checkAndShowNotifications(), Error);
  EXPECT_FALSE(preferences_->contains("last_notification_date"));

  failQueries_ = false;
  toasts_->setFailShow(true);
  controller_.checkAndShowNotifications();
  // A refused toast is logged by the service and not thrown, so the controller marks the date as
  // usual.
  EXPECT_EQ(preferences_->getString("last_notification_date"), "2024-06-15");
}

TEST_F(ReminderTest, TheTimerFirstChecksAMinuteAfterStart) {
  addProduct("Tea", 0, 5);
  ManualScheduler scheduler;
  auto tick = [&] {
    // The clock moves before the scheduler, because the check runs inside advance() and reads the
    // clock; the other way round it would see a time one minute too early.
    storage_.clock().advanceMilliseconds(60'000);
    scheduler.advance(milliseconds(60'000));
  };
  ReminderTimer timer(borrowed<Scheduler>(scheduler), [&] { controller_.checkAndShowNotifications(); });

  // Started at 09:00:30: the first check at 09:01:30 misses the minute, so no reminder that day.
  at(2024, 6, 15, 9, 0, 30);
  timer.start();
  // One millisecond short of the period, with the clock still at 09:00:30: a check firing this
  // early would fall in the reminder minute and show a toast.
  scheduler.advance(milliseconds(59'999));
  for (int i = 0; i < 3; ++i) tick();
  EXPECT_TRUE(toasts_->shown().empty());

  // Started at 08:59:10: the check at 09:00:10 reminds; the one at 09:01:10 does not.
  timer.stop();
  at(2024, 6, 16, 8, 59, 10);
  timer.start();
  tick();
  EXPECT_EQ(toasts_->shown().size(), 1u);
  tick();
  EXPECT_EQ(toasts_->shown().size(), 1u);
  timer.stop();
  EXPECT_EQ(scheduler.pendingCount(), 0u);
}

TEST(ReminderTimer, AFailingCheckIsLoggedAndTheTimerGoesOn) {
  NotificationLogCapture log;
  ManualScheduler scheduler;
  int calls = 0;
  {
    ReminderTimer timer(borrowed<Scheduler>(scheduler), [&] {
      ++calls;
      throw Error("The database is closed.");
    });
    timer.start();
    // Two periods of 60 seconds give two calls; the second proves that a throwing check does not
    // end the repetition.
    scheduler.advance(milliseconds(120'000));
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"Error checking notifications: The database is closed.",
                                                   "Error checking notifications: The database is closed."}));
  }
  EXPECT_EQ(scheduler.pendingCount(), 0u);  // gone with the timer
}

TEST_F(ReminderTest, TheProviderReadsTheCurrentOrganisationAtEachCheck) {
  addProduct("Tea", 0, 5);
  ManualScheduler scheduler;
  // No organisation id is passed in; the controller has to find it through the overridden
  // services. service_ is shared with the fixture, so the toast appears in toasts_.
  ProviderContainer container({localStorageServiceProvider.overrideWithValue(storage_.servicePtr()),
                               authServiceProvider.overrideWithValue(auth_),
                               schedulerProvider.overrideWithValue(borrowed<Scheduler>(scheduler)),
                               clockProvider.overrideWithValue(borrowed<Clock>(storage_.clock())),
                               sharedPreferencesProvider.overrideWithValue(std::shared_ptr<Preferences>(preferences_)),
                               notificationServiceProvider.overrideWithValue(service_)});
  container.read(notificationControllerProvider)->checkAndShowNotifications();
  EXPECT_EQ(toasts_->shown(), (std::vector<Shown>{{"Low Stock Alert", "Low stock: Tea", std::string("low_stock")}}));
}

}  // namespace
}  // namespace quellix::testing
