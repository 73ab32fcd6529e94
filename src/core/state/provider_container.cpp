#include "core/state/provider_container.h"

#include "core/util/error.h"

namespace quellix {

namespace {
detail::ContainerCore::Overrides collect(std::vector<Override> overrides) {
  detail::ContainerCore::Overrides byKey;
  for (Override& o : overrides) {
    // A second override of the same provider is a start-up mistake worth stopping on.
    if (!byKey.emplace(o.key, std::move(o.definition)).second) {
      throw Error("The provider " + byKey[o.key]->name() + " is overridden twice.");
    }
  }
  return byKey;
}
}  // namespace

ProviderContainer::ProviderContainer(std::vector<Override> overrides)
    : core_(std::make_shared<detail::ContainerCore>(collect(std::move(overrides)))) {}

ProviderContainer::~ProviderContainer() = default;

void ProviderContainer::invalidate(const ProviderBase& provider) {
  if (detail::ElementBase* element = core_->find(provider.key())) core_->invalidate(*element);
}

void ProviderContainer::invalidate(const FamilyBase& family) { core_->invalidateFamily(family.identity()); }

bool ProviderContainer::exists(const ProviderBase& provider) const {
  const detail::ElementBase* element = core_->find(provider.key());
  return element && (element->built || element->building);
}

size_t ProviderContainer::listenerCount(const ProviderBase& provider) const {
  const detail::ElementBase* element = core_->find(provider.key());
  return element ? element->listeners.size() : 0;
}

}  // namespace quellix
