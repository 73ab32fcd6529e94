#pragma once

#include <functional>
#include <optional>
#include <utility>

#include "core/state/state.h"
#include "core/util/subscription.h"

namespace quellix::app {

// A card's hold on one figure it shows. While held, the card hears every new value; when the
// last card holding it goes, the figure is released (discarded from the container), so the next
// card to show it computes it afresh instead of showing figures from before later postings.
template <class Provider>
class CardWatch {
 public:
  CardWatch() = default;
  template <class Listener>
  CardWatch(ProviderContainer& container, Provider provider, Listener onChange)
      : container_(&container), provider_(std::move(provider)) {
    subscription_ = container.listen(*provider_, std::move(onChange));
  }
  CardWatch(CardWatch&& other) noexcept { *this = std::move(other); }
  CardWatch& operator=(CardWatch&& other) noexcept {
    if (this != &other) {
      release();
      container_ = std::exchange(other.container_, nullptr);
      provider_ = std::move(other.provider_);
      subscription_ = std::move(other.subscription_);
    }
    return *this;
  }
  CardWatch(const CardWatch&) = delete;
  CardWatch& operator=(const CardWatch&) = delete;
  ~CardWatch() { release(); }

  void release() {
    if (container_ == nullptr) return;
    subscription_.cancel();
    if (container_->listenerCount(*provider_) == 0) container_->invalidate(*provider_);
    container_ = nullptr;
  }

 private:
  ProviderContainer* container_ = nullptr;
  std::optional<Provider> provider_;
  Subscription subscription_;
};

}  // namespace quellix::app
