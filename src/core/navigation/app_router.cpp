#include "core/navigation/app_router.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "core/navigation/location.h"
#include "core/navigation/redirect_rules.h"
#include "core/navigation/route_table.h"

namespace quellix {

namespace {

RoutePage errorPage(const std::string& location, std::string text) {
  RoutePage page;
  page.location = location;
  page.errorText = std::move(text);
  return page;
}

}  // namespace

AppRouter::AppRouter(std::shared_ptr<RouterNotifier> notifier, std::shared_ptr<Scheduler> scheduler,
                     std::string initialLocation)
    : notifier_(std::move(notifier)), scheduler_(scheduler), initialLocation_(std::move(initialLocation)) {
  notifierSubscription_ = notifier_->addListener([this] { scheduleRefresh(); });
}

AppRouter::~AppRouter() {
  notifierSubscription_.cancel();
  alive_.reset();
}

void AppRouter::start() {
  started_ = true;
  go(initialLocation_);
}

AppRouter::Entry AppRouter::resolve(const std::string& requested, const std::any& extra) {
  std::vector<std::string> visited{requested};
  std::string current = requested;
  for (int redirects = 0;; ++redirects) {
    const std::optional<Location> location = parseLocation(current);
    if (!location) return {{errorPage(current, "no routes for location: " + current)}, current};

    const RouteDefinition* route = location->isInApp() ? findRoute(location->path) : nullptr;
    std::vector<const RouteDefinition*> chain;
    if (route) chain = routeChain(*route);

    std::optional<std::string> next;
    try {
      next = notifier_->redirect(*location);
      const bool hasVendor = std::any_cast<Vendor>(&extra) != nullptr;
      for (size_t i = 0; !next && i < chain.size(); ++i)
        next = applyRouteRule(chain[i]->rule, notifier_->inputs(), hasVendor);
    } catch (const std::exception& error) {
      return {{errorPage(current, std::string("Could not open ") + current + ": " + error.what())}, current};
    }
    if (next && *next == current) next.reset();

    if (!next) {
      if (!route) return {{errorPage(current, "no routes for location: " + current)}, current};
      Entry entry;
      entry.location = current;
      for (const RouteDefinition* matched : chain) {
        RoutePage page;
        page.route = matched;
        page.location = current;
        page.arguments = routeArguments(*matched, *location, extra);
        page.extra = extra;
        entry.pages.push_back(std::move(page));
      }
      return entry;
    }

    if (std::find(visited.begin(), visited.end(), *next) != visited.end()) {
      std::string trail;
      for (const std::string& step : visited) trail += step + " => ";
      return {{errorPage(requested, "redirect loop detected " + trail + *next)}, requested};
    }
    if (redirects + 1 > kMaxRedirects) {
      std::string trail;
      for (const std::string& step : visited) trail += step + " => ";
      return {{errorPage(requested, "too many redirects " + trail + *next)}, requested};
    }
    visited.push_back(*next);
    current = *next;
  }
}

void AppRouter::go(const std::string& location, std::any extra) {
  started_ = true;
  Entry entry = resolve(location, extra);
  entries_.clear();
  entries_.push_back(std::move(entry));
  changed();
}

void AppRouter::push(const std::string& location, std::any extra) {
  if (entries_.empty()) {
    go(location, std::move(extra));
    return;
  }
  Entry entry = resolve(location, extra);
  // Only the route itself is stacked; its parents are already beneath it or not wanted.
  entry.pages.erase(entry.pages.begin(), entry.pages.end() - 1);
  entries_.push_back(std::move(entry));
  changed();
}

bool AppRouter::canPop() const { return pages().size() > 1; }

bool AppRouter::pop() {
  if (entries_.empty()) return false;
  if (entries_.size() > 1) {
    entries_.pop_back();
  } else {
    Entry& base = entries_.front();
    if (base.pages.size() < 2) return false;
    base.pages.pop_back();
    // The parent's own location: its path, without the child's query.
    base.location = base.pages.back().route->path;
    for (RoutePage& page : base.pages) page.location = base.location;
  }
  changed();
  return true;
}

bool AppRouter::stays(const Entry& entry, Entry& judged) {
  const std::any extra = entry.pages.back().extra;
  judged = resolve(entry.location, extra);
  return judged.location == entry.location && judged.pages.back().isNotFound() == entry.pages.back().isNotFound();
}

void AppRouter::refresh() {
  refreshPending_ = false;
  if (entries_.empty()) return;
  Entry judged;
  if (!stays(entries_.back(), judged)) {
    entries_.clear();
    entries_.push_back(std::move(judged));
    changed();
    return;
  }
  // Pages beneath the top would come back on a pop without being judged again; when one of them
  // is no longer allowed (a profile switch to a narrower role), the top page alone remains.
  for (size_t i = 0; i + 1 < entries_.size(); ++i) {
    Entry beneath;
    if (stays(entries_[i], beneath)) continue;
    const Entry& top = entries_.back();
    Entry alone = resolve(top.location, top.pages.back().extra);
    entries_.clear();
    entries_.push_back(std::move(alone));
    changed();
    return;
  }
}

void AppRouter::scheduleRefresh() {
  if (!started_) return;
  if (!scheduler_) {
    refresh();
    return;
  }
  if (refreshPending_) return;
  refreshPending_ = true;
  scheduler_->post([this, alive = std::weak_ptr<bool>(alive_)] {
    if (alive.lock()) refresh();
  });
}

std::string AppRouter::currentLocation() const { return entries_.empty() ? std::string() : entries_.back().location; }

std::vector<RoutePage> AppRouter::pages() const {
  std::vector<RoutePage> all;
  for (const Entry& entry : entries_) all.insert(all.end(), entry.pages.begin(), entry.pages.end());
  return all;
}

Subscription AppRouter::addListener(AppRouterListener& listener) {
  const uint64_t id = nextListenerId_++;
  listeners_.emplace(id, &listener);
  return Subscription([this, id, alive = std::weak_ptr<bool>(alive_)] {
    if (alive.lock()) listeners_.erase(id);
  });
}

void AppRouter::changed() {
  // A listener may unsubscribe (or navigate) while being told.
  std::vector<uint64_t> ids;
  for (const auto& [id, listener] : listeners_) ids.push_back(id);
  for (const uint64_t id : ids) {
    const auto found = listeners_.find(id);
    if (found != listeners_.end()) found->second->routerChanged(*this);
  }
}

}  // namespace quellix
