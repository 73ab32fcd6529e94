#pragma once

#include <any>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/identity/root_navigator.h"
#include "core/navigation/app_router_listener.h"
#include "core/navigation/route_page.h"
#include "core/navigation/router_notifier.h"
#include "core/util/scheduler.h"
#include "core/util/subscription.h"

namespace quellix {

// The one router of the application. Every navigation runs the application-wide redirect and
// then the rules of the matched routes, outermost first, until nothing redirects; the pages of
// the result replace the stack (go) or are stacked on it (push). A signal of the notifier judges
// the current location again on the next turn of the event loop, so that a screen that locks
// the application or switches the profile is not torn down in the middle of its own call.
class AppRouter final : public RootNavigator {
 public:
  static constexpr int kMaxRedirects = 5;

  // `scheduler` may be null: re-evaluations then run at once.
  AppRouter(std::shared_ptr<RouterNotifier> notifier, std::shared_ptr<Scheduler> scheduler,
            std::string initialLocation = "/dashboard");
  ~AppRouter() override;
  AppRouter(const AppRouter&) = delete;
  AppRouter& operator=(const AppRouter&) = delete;

  const std::string& initialLocation() const { return initialLocation_; }
  // Shows the initial location (as the redirect decides). Until then the router shows nothing.
  void start();

  bool isMounted() const override { return started_; }
  // Replaces the whole stack with the pages of `location`.
  void go(const std::string& location) override { go(location, std::any()); }
  void go(const std::string& location, std::any extra);
  // Stacks the page of `location` on the current ones; popping returns to them.
  void push(const std::string& location, std::any extra = {});
  bool canPop() const;
  // Whether a page was pushed on the last go's pages (a go to a nested route pushes nothing).
  bool hasPushedPage() const { return entries_.size() > 1; }
  // Closes the top page; false when there is nothing beneath it.
  bool pop();
  // Judges the current location again now.
  void refresh();

  // The location of the top page; empty before start().
  std::string currentLocation() const;
  // Bottom first.
  std::vector<RoutePage> pages() const;
  RouterNotifier& notifier() { return *notifier_; }

  Subscription addListener(AppRouterListener& listener);

 private:
  struct Entry {
    std::vector<RoutePage> pages;  // a navigation's matched routes, outermost first
    std::string location;
  };

  Entry resolve(const std::string& location, const std::any& extra);
  // Whether `entry` would still be shown as it is; `judged` receives what it resolves to now.
  bool stays(const Entry& entry, Entry& judged);
  void scheduleRefresh();
  void changed();

  std::shared_ptr<RouterNotifier> notifier_;
  std::shared_ptr<Scheduler> scheduler_;
  std::string initialLocation_;
  bool started_ = false;
  bool refreshPending_ = false;
  std::vector<Entry> entries_;  // the first from the last go, then one per push
  std::map<uint64_t, AppRouterListener*> listeners_;
  uint64_t nextListenerId_ = 1;
  Subscription notifierSubscription_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace quellix
