#pragma once

#include <functional>
#include <optional>
#include <utility>

#include "core/state/ref.h"
#include "core/util/error.h"

namespace quellix {

namespace detail {
template <class N>
class NotifierElement;
}

// Observable view state: a class that holds a state of type S and replaces it with setState,
// which notifies the provider's listeners and rebuilds what watches it. Declared through a
// NotifierProvider; the container makes one instance per container and keeps it across rebuilds
// (a rebuild, when a provider that build() watched changes, calls build() again).
//   class CartNotifier : public Notifier<CartState> {
//    public:
//     void addItem(CartItem item) { auto next = state(); next.items.push_back(std::move(item)); setState(next); }
//    protected:
//     CartState build(Ref&) override { return {}; }
//   };
template <class S>
class Notifier {
 public:
  using State = S;

  Notifier() = default;
  virtual ~Notifier() = default;
  Notifier(const Notifier&) = delete;
  Notifier& operator=(const Notifier&) = delete;

  // Throws quellix::Error before the first build.
  const S& state() const {
    if (!state_) throw Error("The notifier's state is read before it was built.");
    return *state_;
  }

 protected:
  // The initial state. Watch providers through `ref` here.
  virtual S build(Ref& ref) = 0;

  // Replaces the state and tells listeners and dependants. Not allowed inside build().
  void setState(S next) {
    if (building_) throw Error("A notifier cannot set its state while it builds; build() returns it.");
    state_ = std::move(next);
    if (onChange_) onChange_();
  }

  // The container handle for the notifier's methods: read providers and notifiers, invalidate.
  Ref& ref() {
    if (!ref_) throw Error("The notifier is used before it was built.");
    return *ref_;
  }

 private:
  template <class N>
  friend class detail::NotifierElement;

  std::optional<S> state_;
  std::optional<Ref> ref_;
  std::function<void()> onChange_;
  bool building_ = false;
};

}  // namespace quellix
