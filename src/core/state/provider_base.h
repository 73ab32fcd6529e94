#pragma once

#include <concepts>
#include <memory>
#include <string>

#include "core/state/detail/provider_core.h"

namespace quellix {

// Anything the container can invalidate: a declared provider or one member of a family.
// Copies name the same provider.
class ProviderBase {
 public:
  const detail::ProviderKey& key() const { return key_; }
  const std::shared_ptr<const detail::DefinitionBase>& definition() const { return definition_; }
  const std::string& name() const { return definition_->name(); }

 protected:
  ProviderBase(std::shared_ptr<const detail::DefinitionBase> definition,
               std::shared_ptr<const detail::FamilyArgBase> arg)
      : definition_(std::move(definition)), key_{definition_.get(), std::move(arg)} {}

 private:
  std::shared_ptr<const detail::DefinitionBase> definition_;
  detail::ProviderKey key_;
};

// A provider whose value, of type V, can be read, watched and listened to.
template <class V>
class ProviderListenable : public ProviderBase {
 public:
  using Value = V;

 protected:
  using ProviderBase::ProviderBase;
};

// A family: a provider declaration with a parameter. All its members can be invalidated at once.
class FamilyBase {
 public:
  const void* identity() const { return definition_.get(); }
  const std::string& name() const { return definition_->name(); }

 protected:
  explicit FamilyBase(std::shared_ptr<const detail::DefinitionBase> definition)
      : definition_(std::move(definition)) {}
  const std::shared_ptr<const detail::DefinitionBase>& definition() const { return definition_; }

 private:
  std::shared_ptr<const detail::DefinitionBase> definition_;
};

// Family parameters are values: members with equal parameters share one cached value. Equality is
// decided by `<` (neither orders before the other), so `<` and `==` must agree; a defaulted
// `operator<=>` gives both.
template <class P>
concept FamilyParameter = std::copy_constructible<P> && requires(const P& a, const P& b) {
  { a < b } -> std::convertible_to<bool>;
  { a == b } -> std::convertible_to<bool>;
};

// A value or builder supplied for one provider when the container is made, in place of its own.
struct Override {
  detail::ProviderKey key;
  std::shared_ptr<const detail::DefinitionBase> definition;
};

// overrideWithValue(localStorageServiceProvider, service): the provider's value in this container.
template <class P, class V>
Override overrideWithValue(const P& provider, V&& value) {
  return provider.overrideWithValue(std::forward<V>(value));
}

// overrideWith(provider, builder): a different builder (or notifier factory) in this container.
template <class P, class B>
Override overrideWith(const P& provider, B&& builder) {
  return provider.overrideWith(std::forward<B>(builder));
}

}  // namespace quellix
