#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "core/state/detail/value_equality.h"
#include "core/state/provider_base.h"
#include "core/state/ref.h"

namespace quellix {

namespace detail {

template <class T>
class ValueDefinition : public DefinitionBase {
 public:
  using Build = std::function<T(Ref&, const FamilyArgBase*)>;
  ValueDefinition(std::string name, Build build) : DefinitionBase(std::move(name)), build(std::move(build)) {}
  std::unique_ptr<ElementBase> createElement() const override;
  const Build build;
};

template <class T>
class ValueElement : public TypedElement<T> {
 public:
  bool build(Ref& ref) override {
    const auto& definition = static_cast<const ValueDefinition<T>&>(*this->definition);
    try {
      // The old value stays readable while the new one is built.
      std::optional<T> next;
      next.emplace(definition.build(ref, this->key.arg.get()));
      // An equal value keeps the old object, so references to it taken earlier stay good.
      if (!error_ && sameValue<T>(valueOrNull(), &*next)) return false;
      value_ = std::move(next);
      error_ = nullptr;
    } catch (...) {
      value_.reset();
      error_ = std::current_exception();
    }
    return true;
  }
  const T& value() const override {
    if (error_) std::rethrow_exception(error_);
    return *value_;
  }
  const T* valueOrNull() const override { return value_ ? &*value_ : nullptr; }

 private:
  std::optional<T> value_;
  std::exception_ptr error_;
};

template <class T>
std::unique_ptr<ElementBase> ValueDefinition<T>::createElement() const {
  return std::make_unique<ValueElement<T>>();
}

}  // namespace detail

template <class T, class P>
  requires FamilyParameter<P>
class ProviderFamily;

// A value built on first read, cached per container, and rebuilt when a provider it watches
// changes or when it is invalidated. A builder that throws leaves the provider failed: reading
// or watching it rethrows that exception (until it is rebuilt), and its listeners are not called.
//   inline const auto organizationProvider = Provider<std::optional<Organization>>(
//       "organizationProvider", [](Ref& ref) { return ref.watch(localStorageServiceProvider)->getOrganization(); });
template <class T>
class Provider : public ProviderListenable<T> {
 public:
  using Builder = std::function<T(Ref&)>;

  Provider(std::string name, Builder build)
      : ProviderListenable<T>(std::make_shared<detail::ValueDefinition<T>>(std::move(name), adapt(std::move(build))),
                              nullptr) {}

  Override overrideWithValue(T value) const {
    return overrideWith([value = std::move(value)](Ref&) { return value; });
  }
  Override overrideWith(Builder build) const {
    return {this->key(), std::make_shared<detail::ValueDefinition<T>>(this->name(), adapt(std::move(build)))};
  }

 private:
  template <class U, class Q>
    requires FamilyParameter<Q>
  friend class ProviderFamily;
  Provider(std::shared_ptr<const detail::DefinitionBase> definition, std::shared_ptr<const detail::FamilyArgBase> arg)
      : ProviderListenable<T>(std::move(definition), std::move(arg)) {}

  static typename detail::ValueDefinition<T>::Build adapt(Builder build) {
    return [build = std::move(build)](Ref& ref, const detail::FamilyArgBase*) { return build(ref); };
  }
};

// Providers keyed by a parameter: `productPageProvider(params)` is a provider, and members with
// equal parameters share one cached value.
template <class T, class P>
  requires FamilyParameter<P>
class ProviderFamily : public FamilyBase {
 public:
  using Builder = std::function<T(Ref&, const P&)>;

  ProviderFamily(std::string name, Builder build)
      : FamilyBase(std::make_shared<detail::ValueDefinition<T>>(
            std::move(name), [build = std::move(build)](Ref& ref, const detail::FamilyArgBase* arg) {
              return build(ref, static_cast<const detail::FamilyArg<P>*>(arg)->value);
            })) {}

  Provider<T> operator()(P params) const {
    return Provider<T>(definition(), std::make_shared<const detail::FamilyArg<P>>(std::move(params)));
  }
};

}  // namespace quellix
