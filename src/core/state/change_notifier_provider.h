#pragma once

#include <concepts>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "core/state/provider.h"

namespace quellix {

// What a ChangeNotifierProvider holds: anything that registers change listeners this way
// (ChangeNotifier does; so do the platform's AuthService and similar interfaces).
template <class T>
concept ChangeListenable = requires(T& object, std::function<void()> listener) {
  { object.addListener(listener) } -> std::same_as<Subscription>;
};

namespace detail {

template <class T>
class ChangeNotifierElement final : public ValueElement<std::shared_ptr<T>> {
 public:
  bool build(Ref& ref) override {
    const bool changed = ValueElement<std::shared_ptr<T>>::build(ref);
    const std::shared_ptr<T>* object = this->valueOrNull();
    if (!object || !*object) return changed;
    // The object stays; what watches it is rebuilt against its new state.
    std::weak_ptr<BuildScope> weak = this->scope;
    this->scope->addSubscription((*object)->addListener([weak] {
      if (auto live = weak.lock(); live && live->active()) live->core.changed(live->element);
    }));
    return changed;
  }
};

template <class T>
class ChangeNotifierDefinition final : public ValueDefinition<std::shared_ptr<T>> {
 public:
  using ValueDefinition<std::shared_ptr<T>>::ValueDefinition;
  std::unique_ptr<ElementBase> createElement() const override { return std::make_unique<ChangeNotifierElement<T>>(); }
};

}  // namespace detail

// A provider of a long-lived object that announces its own changes. Each announcement rebuilds
// every provider that watches this one and calls this provider's listeners; the object itself is
// not rebuilt.
//   inline const auto localStorageServiceProvider = ChangeNotifierProvider<LocalStorageService>(
//       "localStorageServiceProvider", [](Ref&) -> std::shared_ptr<LocalStorageService> {
//         throw Error("Initialize with override"); });
template <class T>
  requires ChangeListenable<T>
class ChangeNotifierProvider : public ProviderListenable<std::shared_ptr<T>> {
 public:
  using Builder = std::function<std::shared_ptr<T>(Ref&)>;

  ChangeNotifierProvider(std::string name, Builder build)
      : ProviderListenable<std::shared_ptr<T>>(
            std::make_shared<detail::ChangeNotifierDefinition<T>>(std::move(name), adapt(std::move(build))),
            nullptr) {}

  Override overrideWithValue(std::shared_ptr<T> value) const {
    return overrideWith([value = std::move(value)](Ref&) { return value; });
  }
  Override overrideWith(Builder build) const {
    return {this->key(),
            std::make_shared<detail::ChangeNotifierDefinition<T>>(this->name(), adapt(std::move(build)))};
  }

 private:
  static typename detail::ValueDefinition<std::shared_ptr<T>>::Build adapt(Builder build) {
    return [build = std::move(build)](Ref& ref, const detail::FamilyArgBase*) { return build(ref); };
  }
};

}  // namespace quellix
