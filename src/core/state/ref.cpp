#include "core/state/ref.h"

#include "core/state/debouncer.h"

namespace quellix {

namespace {

std::function<void()> invalidator(const std::shared_ptr<detail::BuildScope>& scope) {
  return [weak = std::weak_ptr<detail::BuildScope>(scope)] {
    if (auto live = weak.lock(); live && live->active()) live->core.invalidate(live->element);
  };
}

}  // namespace

void Ref::invalidate(const ProviderBase& provider) {
  if (detail::ElementBase* element = scope_->core.find(provider.key())) scope_->core.invalidate(*element);
}

void Ref::invalidate(const FamilyBase& family) { scope_->core.invalidateFamily(family.identity()); }

void Ref::invalidateSelf() { scope_->core.invalidate(scope_->element); }

void Ref::onDispose(std::function<void()> callback) { scope_->addDisposer(std::move(callback)); }

void Ref::invalidateOn(const ChangeSource& source) { scope_->addSubscription(source(invalidator(scope_))); }

void Ref::invalidateOnDebounced(Scheduler& scheduler, std::chrono::milliseconds delay,
                                const std::vector<ChangeSource>& sources) {
  auto debouncer = std::make_shared<Debouncer>(scheduler, delay);
  auto fire = invalidator(scope_);
  for (const ChangeSource& source : sources) {
    scope_->addSubscription(source([weak = std::weak_ptr<Debouncer>(debouncer), fire] {
      if (auto live = weak.lock()) live->schedule(fire);
    }));
  }
  // The cleanup owns the debouncer: discarding the build stops its timer.
  scope_->addDisposer([debouncer] { debouncer->cancel(); });
}

}  // namespace quellix
