#include "core/inventory/party_search_text.h"

#include <utility>
#include <vector>

#include "core/state/runtime_providers.h"

namespace quellix {

void PartySearchText::setState(std::string text) {
  if (text == state()) return;
  Notifier<std::string>::setState(text);
  // A copy of the current observers, so one may end its own or another's subscription.
  std::vector<std::function<void(const std::string&)>> current;
  for (const auto& [id, observer] : observers_->byId) current.push_back(observer);
  for (const auto& observer : current) observer(text);
}

Subscription PartySearchText::observe(std::function<void(const std::string&)> observer) {
  const uint64_t id = observers_->nextId++;
  observers_->byId.emplace(id, std::move(observer));
  return Subscription([weak = std::weak_ptr<Observers>(observers_), id] {
    if (auto live = weak.lock()) live->byId.erase(id);
  });
}

std::string DebouncedPartySearchText::build(Ref& ref) {
  const std::shared_ptr<Scheduler> scheduler = ref.read(schedulerProvider);
  auto debouncer = std::make_shared<Debouncer>(*scheduler, delay_);
  auto subscription = std::make_shared<Subscription>(
      ref.notifier(source_).observe([this, weak = std::weak_ptr<Debouncer>(debouncer)](const std::string& text) {
        if (auto live = weak.lock()) live->schedule([this, text] { setState(text); });
      }));
  // The cleanup holds the scheduler too, so the debouncer never outlives it.
  ref.onDispose([scheduler, debouncer, subscription] {
    subscription->cancel();
    debouncer->cancel();
  });
  return {};
}

}  // namespace quellix
