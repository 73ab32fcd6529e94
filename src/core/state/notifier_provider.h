#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "core/state/detail/value_equality.h"
#include "core/state/notifier.h"
#include "core/state/provider_base.h"
#include "core/state/provider_container.h"
#include "core/state/ref.h"

namespace quellix {

namespace detail {

template <class N>
class NotifierDefinition : public DefinitionBase {
 public:
  using Create = std::function<std::unique_ptr<N>(const FamilyArgBase*)>;
  NotifierDefinition(std::string name, Create create) : DefinitionBase(std::move(name)), create(std::move(create)) {}
  std::unique_ptr<ElementBase> createElement() const override { return std::make_unique<NotifierElement<N>>(); }
  const Create create;
};

template <class N>
class NotifierElement final : public TypedElement<typename N::State> {
 public:
  using S = typename N::State;

  bool build(Ref& ref) override {
    const auto& definition = static_cast<const NotifierDefinition<N>&>(*this->definition);
    const bool failedBefore = error_ != nullptr;
    error_ = nullptr;
    std::optional<S> before;
    if constexpr (kComparable<S>) {
      if (notifier_ && !failedBefore) before = base().state_;
    }
    try {
      if (!notifier_) {
        notifier_ = definition.create(this->key.arg.get());
        if (!notifier_) throw Error("The provider " + this->name() + " made no notifier.");
        base().onChange_ = [this] { this->core->changed(*this); };
      }
      Notifier<S>& notifier = base();
      notifier.ref_.emplace(ref);
      notifier.building_ = true;
      struct Done {
        bool& flag;
        ~Done() { flag = false; }
      } done{notifier.building_};
      notifier.state_ = notifier.build(ref);
    } catch (...) {
      error_ = std::current_exception();
      return true;
    }
    return !before || !sameValue<S>(&*before, &*base().state_);
  }
  const S& value() const override {
    if (error_) std::rethrow_exception(error_);
    return notifier_->state();
  }
  const S* valueOrNull() const override {
    return error_ || !notifier_ || !base().state_ ? nullptr : &*base().state_;
  }
  N& notifier() const {
    if (error_) std::rethrow_exception(error_);
    return *notifier_;
  }

 private:
  Notifier<S>& base() const { return *notifier_; }

  std::unique_ptr<N> notifier_;
  std::exception_ptr error_;
};

}  // namespace detail

template <class N, class P>
  requires FamilyParameter<P>
class NotifierProviderFamily;

// Declares a notifier: the provider's value is the notifier's state; container.notifier(provider)
// (or ref.notifier) gives the notifier itself to call its methods.
//   inline const auto cartProvider = NotifierProvider<CartNotifier>("cartProvider");
template <class N>
class NotifierProvider : public ProviderListenable<typename N::State> {
 public:
  using Factory = std::function<std::unique_ptr<N>()>;

  explicit NotifierProvider(std::string name, Factory create = [] { return std::make_unique<N>(); })
      : ProviderListenable<typename N::State>(
            std::make_shared<detail::NotifierDefinition<N>>(std::move(name), adapt(std::move(create))), nullptr) {}

  // A different notifier (a subclass, or one made with other arguments) in this container.
  Override overrideWith(Factory create) const {
    return {this->key(), std::make_shared<detail::NotifierDefinition<N>>(this->name(), adapt(std::move(create)))};
  }

 protected:
  template <class U, class Q>
    requires FamilyParameter<Q>
  friend class NotifierProviderFamily;
  NotifierProvider(std::shared_ptr<const detail::DefinitionBase> definition,
                   std::shared_ptr<const detail::FamilyArgBase> arg)
      : ProviderListenable<typename N::State>(std::move(definition), std::move(arg)) {}

 private:
  static typename detail::NotifierDefinition<N>::Create adapt(Factory create) {
    return [create = std::move(create)](const detail::FamilyArgBase*) { return create(); };
  }
};

// Notifiers keyed by a parameter, made by `create(params)`.
template <class N, class P>
  requires FamilyParameter<P>
class NotifierProviderFamily : public FamilyBase {
 public:
  using Factory = std::function<std::unique_ptr<N>(const P&)>;

  NotifierProviderFamily(std::string name, Factory create)
      : FamilyBase(std::make_shared<detail::NotifierDefinition<N>>(
            std::move(name), [create = std::move(create)](const detail::FamilyArgBase* arg) {
              return create(static_cast<const detail::FamilyArg<P>*>(arg)->value);
            })) {}

  NotifierProvider<N> operator()(P params) const {
    return NotifierProvider<N>(definition(), std::make_shared<const detail::FamilyArg<P>>(std::move(params)));
  }
};

template <class N>
N& Ref::notifier(const NotifierProvider<N>& provider) {
  detail::ElementBase& other = scope_->core.element(provider.key(), provider.definition());
  {
    detail::ContainerCore::Operation operation(scope_->core);
    scope_->core.ensureBuilt(other);
  }
  return static_cast<detail::NotifierElement<N>&>(other).notifier();
}

template <class N>
N& ProviderContainer::notifier(const NotifierProvider<N>& provider) {
  detail::ElementBase& element = core_->element(provider.key(), provider.definition());
  {
    detail::ContainerCore::Operation operation(*core_);
    core_->ensureBuilt(element);
  }
  return static_cast<detail::NotifierElement<N>&>(element).notifier();
}

}  // namespace quellix
