#pragma once

// Internals of the provider container. Code outside core/state uses the headers one level up.

#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/util/subscription.h"

namespace quellix {
class Ref;
}

namespace quellix::detail {

class ContainerCore;
class ElementBase;

// The parameters of one member of a provider family. Two members of the same family are the
// same provider when neither's parameters order before the other's.
class FamilyArgBase {
 public:
  virtual ~FamilyArgBase() = default;
  // `other` always belongs to the same family, so it holds the same parameter type.
  virtual bool less(const FamilyArgBase& other) const = 0;
};

template <class P>
class FamilyArg final : public FamilyArgBase {
 public:
  explicit FamilyArg(P params) : value(std::move(params)) {}
  bool less(const FamilyArgBase& other) const override {
    return static_cast<bool>(value < static_cast<const FamilyArg&>(other).value);
  }
  const P value;
};

// Names one provider: the declaration it comes from and, for a family member, its parameters.
struct ProviderKey {
  const void* identity = nullptr;
  std::shared_ptr<const FamilyArgBase> arg;

  bool operator<(const ProviderKey& other) const;
};

// What a provider declaration holds: its name and how to make the per-container element.
class DefinitionBase {
 public:
  explicit DefinitionBase(std::string name) : name_(std::move(name)) {}
  virtual ~DefinitionBase() = default;
  virtual std::unique_ptr<ElementBase> createElement() const = 0;
  const std::string& name() const { return name_; }

 private:
  std::string name_;
};

// What one build of a provider set up: cleanups and subscriptions to change sources. Disposed
// when the provider is invalidated or rebuilt and when the container goes away; whatever is
// added after that is disposed at once.
class BuildScope {
 public:
  BuildScope(ContainerCore& core, ElementBase& element) : core(core), element(element) {}
  ~BuildScope() { dispose(); }
  BuildScope(const BuildScope&) = delete;
  BuildScope& operator=(const BuildScope&) = delete;

  bool active() const { return active_; }
  void addDisposer(std::function<void()> callback);
  void addSubscription(Subscription subscription);
  void dispose();

  ContainerCore& core;
  ElementBase& element;

 private:
  bool active_ = true;
  std::vector<std::function<void()>> disposers_;
  std::vector<Subscription> subscriptions_;
};

// One provider's state inside one container.
class ElementBase {
 public:
  virtual ~ElementBase() = default;
  // Runs the builder with `ref` and keeps its value or its failure; must not throw. False when
  // the new value equals the old one, which then stands for both.
  virtual bool build(Ref& ref) = 0;

  const std::string& name() const { return definition->name(); }
  // Whether the current build is background work whose result only a listener was waiting
  // for: such a build is discarded (its work cancelled) when the last listener leaves.
  virtual bool discardWhenUnwatched() const { return false; }

  ContainerCore* core = nullptr;
  ProviderKey key;
  std::shared_ptr<const DefinitionBase> definition;
  std::shared_ptr<BuildScope> scope;
  std::set<ElementBase*> dependencies;  // what the current value watched
  std::set<ElementBase*> dependents;    // who watched this value
  std::map<uint64_t, std::function<void()>> listeners;
  uint64_t buildSequence = 0;
  uint64_t changedAt = 0;   // the container's change count when the value last changed
  uint64_t verifiedAt = 0;  // ... when the value was last known to follow from its dependencies
  bool built = false;
  bool dirty = false;  // must be rebuilt
  bool stale = false;  // something it watches may have changed: rebuilt only if one really did
  bool building = false;
  bool rebuildQueued = false;
  bool notifyQueued = false;
};

template <class V>
class TypedElement : public ElementBase {
 public:
  // The current value; rethrows the builder's failure.
  virtual const V& value() const = 0;
  // The current value, or null when the builder failed.
  virtual const V* valueOrNull() const = 0;
};

class ContainerCore : public std::enable_shared_from_this<ContainerCore> {
 public:
  using Overrides = std::map<ProviderKey, std::shared_ptr<const DefinitionBase>>;

  explicit ContainerCore(Overrides overrides) : overrides_(std::move(overrides)) {}
  ~ContainerCore();
  ContainerCore(const ContainerCore&) = delete;
  ContainerCore& operator=(const ContainerCore&) = delete;

  // Groups the changes of one public call: providers that need an eager rebuild and listeners
  // that need a call are handled once, when the outermost operation ends.
  class Operation {
   public:
    explicit Operation(ContainerCore& core) : core_(core) { ++core_.depth_; }
    ~Operation() {
      if (--core_.depth_ == 0) core_.flush();
    }
    Operation(const Operation&) = delete;
    Operation& operator=(const Operation&) = delete;

   private:
    ContainerCore& core_;
  };

  // The element of `key`, created (unbuilt) on first use from the override or `definition`.
  ElementBase& element(const ProviderKey& key, const std::shared_ptr<const DefinitionBase>& definition);
  ElementBase* find(const ProviderKey& key) const;
  // Builds the element when it has no value yet or is stale. Throws only for a cycle.
  void ensureBuilt(ElementBase& element);
  void addDependency(ElementBase& dependent, ElementBase& dependency);
  // Marks the element for a rebuild, and everything that watches it for a check.
  void invalidate(ElementBase& element);
  void invalidateFamily(const void* identity);
  // The element has a new value without a rebuild (a notifier's state, a change notifier).
  void changed(ElementBase& element);
  Subscription addListener(ElementBase& element, std::function<void()> listener);

 private:
  void build(ElementBase& element);
  void markDirty(ElementBase& element);
  void markStale(ElementBase& element);
  void queueRebuild(ElementBase& element);
  // A stale element: brings what it watched up to date and rebuilds only if one of them changed.
  void refresh(ElementBase& element);
  void queueNotify(ElementBase& element);
  void flush();
  // The element's last listener left.
  void unwatched(ElementBase& element);

  std::map<ProviderKey, std::unique_ptr<ElementBase>> elements_;
  Overrides overrides_;
  std::deque<ElementBase*> rebuildQueue_;
  std::deque<ElementBase*> notifyQueue_;
  int depth_ = 0;
  bool flushing_ = false;
  bool destroying_ = false;
  uint64_t nextListenerId_ = 1;
  uint64_t nextBuildSequence_ = 1;
  uint64_t changes_ = 0;
};

}  // namespace quellix::detail
