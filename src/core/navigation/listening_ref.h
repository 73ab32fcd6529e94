#pragma once

#include <functional>

#include "core/state/ref.h"

namespace quellix {

// A provider reference that can also listen: the callback runs after every change of the
// provider's value, without rebuilding the provider that listens. The subscription lasts as long
// as the build that made it. The router's notifier needs exactly this: to hear of sign-ins,
// locks and profile switches while the router itself is built once and kept.
class ListeningRef : public Ref {
 public:
  explicit ListeningRef(const Ref& ref) : Ref(ref) {}

  template <class V>
  void listen(const ProviderListenable<V>& provider, std::function<void()> onChange) {
    detail::ContainerCore& core = scope()->core;
    detail::ElementBase& element = core.element(provider.key(), provider.definition());
    {
      detail::ContainerCore::Operation operation(core);
      core.ensureBuilt(element);
    }
    scope()->addSubscription(core.addListener(element, std::move(onChange)));
  }
};

}  // namespace quellix
