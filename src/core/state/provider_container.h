#pragma once

#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include "core/state/detail/provider_core.h"
#include "core/state/provider_base.h"
#include "core/util/subscription.h"

namespace quellix {

template <class N>
class NotifierProvider;

// Holds the values of the program's providers: each is built on first read, cached, and
// rebuilt when it is invalidated or when a provider it watches changes.
//
// Rebuild policy: invalidating a provider discards its build at once (onDispose callbacks run,
// change sources are unsubscribed) and marks every provider that watches it, directly or through
// others, for a check. A provider is rebuilt only when something it watched has really changed:
// a rebuild whose value equals the old one (by `==`; a type without it always counts as changed)
// keeps the old value, notifies no one and leaves its dependants as they are. Providers with
// listeners are brought up to date eagerly, before the call that invalidated returns, and their
// listeners are called once when the value changed; the others on their next read.
//
// Threads: the container, its providers, their listeners and builders all run on the UI thread.
// It takes no locks. Background work reaches it only through Scheduler completions, which the
// Scheduler delivers on the UI thread.
//
// Values returned by reference stay valid until the provider is rebuilt; copy what you keep.
// The container must not be destroyed from inside one of its own listeners or builders.
class ProviderContainer {
 public:
  // `overrides` supply values or builders in place of the providers' own, for example the
  // services that start-up opens: ProviderContainer({overrideWithValue(localStorageServiceProvider, service)}).
  explicit ProviderContainer(std::vector<Override> overrides = {});
  // Discards every build, newest first.
  ~ProviderContainer();
  ProviderContainer(const ProviderContainer&) = delete;
  ProviderContainer& operator=(const ProviderContainer&) = delete;

  // The provider's value, built if needed. A failed plain provider rethrows its exception.
  template <class V>
  const V& read(const ProviderListenable<V>& provider) {
    detail::ElementBase& element = core_->element(provider.key(), provider.definition());
    {
      detail::ContainerCore::Operation operation(*core_);
      core_->ensureBuilt(element);
    }
    return static_cast<const detail::TypedElement<V>&>(element).value();
  }

  // Calls `listener` after every change of the provider's value (and at once when asked), until
  // the subscription ends. Listening builds the provider and keeps it eagerly rebuilt. A failed
  // plain provider does not call its listeners.
  template <class V>
  Subscription listen(const ProviderListenable<V>& provider,
                      std::type_identity_t<std::function<void(const V&)>> listener, bool fireImmediately = false) {
    auto& element = static_cast<detail::TypedElement<V>&>(core_->element(provider.key(), provider.definition()));
    {
      detail::ContainerCore::Operation operation(*core_);
      core_->ensureBuilt(element);
    }
    std::function<void()> call = [&element, listener = std::move(listener)] {
      if (const V* value = element.valueOrNull()) listener(*value);
    };
    Subscription subscription = core_->addListener(element, call);
    if (fireImmediately) call();
    return subscription;
  }

  // The notifier behind a notifier provider, built if needed.
  template <class N>
  N& notifier(const NotifierProvider<N>& provider);

  void invalidate(const ProviderBase& provider);
  // Every member of the family built so far.
  void invalidate(const FamilyBase& family);

  // Whether the provider was built in this container (stale or not).
  bool exists(const ProviderBase& provider) const;
  size_t listenerCount(const ProviderBase& provider) const;

 private:
  std::shared_ptr<detail::ContainerCore> core_;
};

}  // namespace quellix
