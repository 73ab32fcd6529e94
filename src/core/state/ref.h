#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

#include "core/state/change_source.h"
#include "core/state/detail/provider_core.h"
#include "core/state/provider_base.h"
#include "core/util/error.h"
#include "core/util/scheduler.h"

namespace quellix {

template <class N>
class NotifierProvider;

// A builder's handle on the container. `watch` is for the build itself; the rest may also be
// used later from a notifier's methods, until the container goes away.
class Ref {
 public:
  explicit Ref(std::shared_ptr<detail::BuildScope> scope) : scope_(std::move(scope)) {}

  // The provider's value, and a dependency: when that provider changes, this one is rebuilt.
  // Allowed only while this provider builds.
  template <class V>
  const V& watch(const ProviderListenable<V>& provider) {
    detail::ElementBase& self = scope_->element;
    if (!self.building || self.scope != scope_) {
      throw Error("The provider " + self.name() + " can watch other providers only while it builds.");
    }
    detail::ElementBase& other = scope_->core.element(provider.key(), provider.definition());
    scope_->core.ensureBuilt(other);
    scope_->core.addDependency(self, other);
    return static_cast<const detail::TypedElement<V>&>(other).value();
  }

  // The provider's value without a dependency.
  template <class V>
  const V& read(const ProviderListenable<V>& provider) {
    detail::ElementBase& other = scope_->core.element(provider.key(), provider.definition());
    {
      detail::ContainerCore::Operation operation(scope_->core);
      scope_->core.ensureBuilt(other);
    }
    return static_cast<const detail::TypedElement<V>&>(other).value();
  }

  // Calls `onChange` after every change of the provider's value, without rebuilding this
  // provider, until this build is discarded: for a value built once that must hear of changes
  // (the router hears of sign-ins, locks and profile switches this way).
  template <class V>
  void listen(const ProviderListenable<V>& provider, std::function<void()> onChange) {
    detail::ContainerCore& core = scope_->core;
    detail::ElementBase& element = core.element(provider.key(), provider.definition());
    {
      detail::ContainerCore::Operation operation(core);
      core.ensureBuilt(element);
    }
    scope_->addSubscription(core.addListener(element, std::move(onChange)));
  }

  // The notifier object behind a notifier provider, to call its methods (no dependency).
  template <class N>
  N& notifier(const NotifierProvider<N>& provider);

  void invalidate(const ProviderBase& provider);
  void invalidate(const FamilyBase& family);
  // Marks this provider stale: a listened provider rebuilds at once, others on their next read.
  // Not for use inside the build itself, where a listened provider would rebuild forever.
  void invalidateSelf();

  // Runs when this build is discarded: on invalidation, before a rebuild, or when the
  // container goes away. Callbacks run newest first.
  void onDispose(std::function<void()> callback);

  // Invalidates this provider whenever `source` fires, until this build is discarded.
  // A source must not fire from inside its own registration.
  void invalidateOn(const ChangeSource& source);
  // The same through one timer: every notification from any source restarts it, and the
  // provider is invalidated once when it fires.
  void invalidateOnDebounced(Scheduler& scheduler, std::chrono::milliseconds delay,
                             const std::vector<ChangeSource>& sources);

  // False once this build was discarded; late results of background work check it.
  bool mounted() const { return scope_->active(); }

 protected:
  const std::shared_ptr<detail::BuildScope>& scope() const { return scope_; }

 private:
  std::shared_ptr<detail::BuildScope> scope_;
};

}  // namespace quellix
