#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "core/state/notifier.h"
#include "core/state/notifier_provider.h"

namespace quellix {

// The notifier behind a StateProvider: a value the UI sets.
template <class T>
class StateController final : public Notifier<T> {
 public:
  explicit StateController(std::function<T(Ref&)> initial) : initial_(std::move(initial)) {}

  using Notifier<T>::setState;
  void update(const std::function<T(const T&)>& change) { setState(change(this->state())); }

 protected:
  T build(Ref& ref) override { return initial_(ref); }

 private:
  std::function<T(Ref&)> initial_;
};

// A value the UI sets: container.notifier(searchTextProvider).setState("rice"). The initial value
// comes from `initial`, which may watch providers; when one of them changes the value starts over.
//   inline const auto selectedTabProvider = StateProvider<int>("selectedTabProvider", [](Ref&) { return 0; });
template <class T>
class StateProvider : public NotifierProvider<StateController<T>> {
 public:
  StateProvider(std::string name, std::function<T(Ref&)> initial)
      : NotifierProvider<StateController<T>>(std::move(name), [initial = std::move(initial)] {
          return std::make_unique<StateController<T>>(initial);
        }) {}

  // Starts from `value` in this container.
  Override overrideWithValue(T value) const {
    return this->overrideWith([value = std::move(value)] {
      return std::make_unique<StateController<T>>([value](Ref&) { return value; });
    });
  }
};

}  // namespace quellix
