#include "core/state/change_notifier.h"

#include <vector>

namespace quellix {

Subscription ChangeNotifier::addListener(std::function<void()> listener) {
  const uint64_t id = listeners_->nextId++;
  listeners_->byId.emplace(id, std::move(listener));
  return Subscription([weak = std::weak_ptr<Listeners>(listeners_), id] {
    if (auto live = weak.lock()) live->byId.erase(id);
  });
}

void ChangeNotifier::notifyListeners() {
  // Held so that a listener destroying this object does not free the list under the loop.
  const std::shared_ptr<Listeners> listeners = listeners_;
  std::vector<uint64_t> ids;
  for (const auto& [id, listener] : listeners->byId) ids.push_back(id);
  for (const uint64_t id : ids) {
    auto it = listeners->byId.find(id);
    if (it == listeners->byId.end()) continue;
    const auto listener = it->second;
    listener();
  }
}

}  // namespace quellix
