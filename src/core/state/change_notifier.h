#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>

#include "core/util/subscription.h"

namespace quellix {

// An object that tells its listeners when it changed, such as the database service after it
// opened another user's database. A ChangeNotifierProvider rebuilds everything that watches it
// on each notification. Subscriptions may outlive the object; cancelling them then does nothing.
class ChangeNotifier {
 public:
  ChangeNotifier() : listeners_(std::make_shared<Listeners>()) {}
  virtual ~ChangeNotifier() = default;
  ChangeNotifier(const ChangeNotifier&) = delete;
  ChangeNotifier& operator=(const ChangeNotifier&) = delete;

  Subscription addListener(std::function<void()> listener);
  size_t listenerCount() const { return listeners_->byId.size(); }

 protected:
  // Calls every listener registered when the call starts, unless it is removed meanwhile.
  void notifyListeners();

 private:
  struct Listeners {
    std::map<uint64_t, std::function<void()>> byId;
    uint64_t nextId = 1;
  };
  std::shared_ptr<Listeners> listeners_;
};

}  // namespace quellix
