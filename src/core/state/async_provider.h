#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "core/state/async_value.h"
#include "core/state/detail/value_equality.h"
#include "core/state/provider_base.h"
#include "core/state/ref.h"
#include "core/util/cancellation.h"
#include "core/util/scheduler.h"

namespace quellix {

namespace detail {
template <class T>
class AsyncElement;
}

// The builder's handle for an AsyncProvider: a Ref that can also hand work to a worker thread.
template <class T>
class AsyncRef : public Ref {
 public:
  explicit AsyncRef(const Ref& ref) : Ref(ref) {}

  // Runs `work` off the UI thread and returns the loading value for the builder to return.
  // The provider becomes data or error when the work ends. When this build is discarded first
  // (invalidated, rebuilt, its last listener gone, the container gone) the work is cancelled:
  // its database reads stop at their next step, a loop of its own may ask throwIfCancelled(),
  // and whatever it ends with is dropped, never shown as an error. `work` must not touch the
  // container: read what it needs before.
  AsyncValue<T> runInBackground(Scheduler& scheduler, std::function<T()> work);
  // The same, or `work` at once when there is no scheduler (tools and tests that run without one).
  AsyncValue<T> runInBackground(Scheduler* scheduler, std::function<T()> work) {
    if (scheduler == nullptr) return AsyncValue<T>::data(work());
    return runInBackground(*scheduler, std::move(work));
  }
};

namespace detail {

template <class T>
class AsyncDefinition : public DefinitionBase {
 public:
  using Build = std::function<AsyncValue<T>(AsyncRef<T>&, const FamilyArgBase*)>;
  AsyncDefinition(std::string name, Build build) : DefinitionBase(std::move(name)), build(std::move(build)) {}
  std::unique_ptr<ElementBase> createElement() const override { return std::make_unique<AsyncElement<T>>(); }
  const Build build;
};

// Errors never compare equal: the same failure again is still news to whoever shows it.
template <class T>
bool sameAsyncValue(const AsyncValue<T>& a, const AsyncValue<T>& b) {
  if constexpr (kComparable<T>) {
    if (a.hasError() || b.hasError() || a.isLoading() != b.isLoading() || a.hasValue() != b.hasValue()) return false;
    return !a.hasValue() || sameValue<T>(a.valueOrNull(), b.valueOrNull());
  } else {
    return false;
  }
}

template <class T>
class AsyncElement final : public TypedElement<AsyncValue<T>> {
 public:
  bool build(Ref& ref) override {
    const auto& definition = static_cast<const AsyncDefinition<T>&>(*this->definition);
    settledWhileBuilding_ = false;
    AsyncRef<T> asyncRef(ref);
    AsyncValue<T> next;
    try {
      next = definition.build(asyncRef, this->key.arg.get());
    } catch (...) {
      next = AsyncValue<T>::error(std::current_exception());
    }
    if (settledWhileBuilding_) return true;  // a synchronous scheduler already delivered the result
    if (next.isLoading() && !next.hasValue() && value_.hasValue()) next = AsyncValue<T>::reloading(value_.value());
    if (sameAsyncValue(value_, next)) return false;
    value_ = std::move(next);
    return true;
  }
  const AsyncValue<T>& value() const override { return value_; }
  const AsyncValue<T>* valueOrNull() const override { return &value_; }

  void settle(AsyncValue<T> result) {
    if (this->building) {
      value_ = std::move(result);
      settledWhileBuilding_ = true;
      return;
    }
    if (sameAsyncValue(value_, result)) return;
    value_ = std::move(result);
    this->core->changed(*this);
  }

  // The background work of the current build, until it delivers.
  void started(CancellationToken work) { work_ = std::move(work); }
  void delivered() { work_.reset(); }
  bool discardWhenUnwatched() const override { return work_ && !work_->cancelled(); }

 private:
  AsyncValue<T> value_;
  bool settledWhileBuilding_ = false;
  std::optional<CancellationToken> work_;
};

}  // namespace detail

template <class T>
AsyncValue<T> AsyncRef<T>::runInBackground(Scheduler& scheduler, std::function<T()> work) {
  auto result = std::make_shared<std::optional<T>>();
  const CancellationToken token;
  onDispose([token] { token.cancel(); });
  static_cast<detail::AsyncElement<T>&>(scope()->element).started(token);
  std::weak_ptr<detail::BuildScope> weak = scope();
  scheduler.runInBackground(
      [result, token, work = std::move(work)] {
        if (token.cancelled()) throw Cancelled();  // discarded before a worker took it up
        const CancellationToken::Scope running(token);
        try {
          result->emplace(work());
        } catch (...) {
          // An interrupted read fails as the database reports it; it is the cancellation.
          if (token.cancelled()) throw Cancelled();
          throw;
        }
      },
      [weak, result](std::exception_ptr error) {
        auto live = weak.lock();
        if (!live || !live->active()) return;
        auto& element = static_cast<detail::AsyncElement<T>&>(live->element);
        element.delivered();
        if (error || !result->has_value()) {
          element.settle(AsyncValue<T>::error(error));
        } else {
          element.settle(AsyncValue<T>::data(std::move(**result)));
        }
      });
  return AsyncValue<T>::loading();
}

template <class T, class P>
  requires FamilyParameter<P>
class AsyncProviderFamily;

// A provider whose value is an AsyncValue<T>. A builder that throws gives an error value (it is
// not rethrown to readers); a builder may return a plain T, or return
// ref.runInBackground(scheduler, work) to compute off the UI thread.
//   inline const auto taxReportProvider = AsyncProvider<TaxReport>("taxReportProvider", [](AsyncRef<TaxReport>& ref) {
//     auto input = ...;  // read on the UI thread
//     return ref.runInBackground(*ref.watch(schedulerProvider), [input] { return buildReport(input); });
//   });
template <class T>
class AsyncProvider : public ProviderListenable<AsyncValue<T>> {
 public:
  using Builder = std::function<AsyncValue<T>(AsyncRef<T>&)>;

  AsyncProvider(std::string name, Builder build)
      : ProviderListenable<AsyncValue<T>>(
            std::make_shared<detail::AsyncDefinition<T>>(std::move(name), adapt(std::move(build))), nullptr) {}

  Override overrideWithValue(AsyncValue<T> value) const {
    return overrideWith([value = std::move(value)](AsyncRef<T>&) { return value; });
  }
  Override overrideWith(Builder build) const {
    return {this->key(), std::make_shared<detail::AsyncDefinition<T>>(this->name(), adapt(std::move(build)))};
  }

 private:
  template <class U, class Q>
    requires FamilyParameter<Q>
  friend class AsyncProviderFamily;
  AsyncProvider(std::shared_ptr<const detail::DefinitionBase> definition,
                std::shared_ptr<const detail::FamilyArgBase> arg)
      : ProviderListenable<AsyncValue<T>>(std::move(definition), std::move(arg)) {}

  static typename detail::AsyncDefinition<T>::Build adapt(Builder build) {
    return [build = std::move(build)](AsyncRef<T>& ref, const detail::FamilyArgBase*) { return build(ref); };
  }
};

template <class T, class P>
  requires FamilyParameter<P>
class AsyncProviderFamily : public FamilyBase {
 public:
  using Builder = std::function<AsyncValue<T>(AsyncRef<T>&, const P&)>;

  AsyncProviderFamily(std::string name, Builder build)
      : FamilyBase(std::make_shared<detail::AsyncDefinition<T>>(
            std::move(name), [build = std::move(build)](AsyncRef<T>& ref, const detail::FamilyArgBase* arg) {
              return build(ref, static_cast<const detail::FamilyArg<P>*>(arg)->value);
            })) {}

  AsyncProvider<T> operator()(P params) const {
    return AsyncProvider<T>(definition(), std::make_shared<const detail::FamilyArg<P>>(std::move(params)));
  }
};

}  // namespace quellix
