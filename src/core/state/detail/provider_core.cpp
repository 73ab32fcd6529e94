#include "core/state/detail/provider_core.h"

#include <algorithm>

#include "core/state/ref.h"
#include "core/util/error.h"
#include "core/util/logger.h"

namespace quellix::detail {

namespace {

std::string describe(std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "unknown error";
  }
}

// Cleanups and listeners are other people's code; one failing must not stop the rest.
template <class F>
void runGuarded(const std::string& what, F&& f) {
  try {
    f();
  } catch (...) {
    Logger::error(what + " failed: " + describe(std::current_exception()));
  }
}

}  // namespace

bool ProviderKey::operator<(const ProviderKey& other) const {
  if (identity != other.identity) return std::less<const void*>()(identity, other.identity);
  if (!arg || !other.arg) return !arg && other.arg;
  return arg->less(*other.arg);
}

void BuildScope::addDisposer(std::function<void()> callback) {
  if (!active_) {
    runGuarded("Cleanup of " + element.name(), callback);
    return;
  }
  disposers_.push_back(std::move(callback));
}

void BuildScope::addSubscription(Subscription subscription) {
  if (!active_) return;  // dropping it cancels it
  subscriptions_.push_back(std::move(subscription));
}

void BuildScope::dispose() {
  if (!active_) return;
  active_ = false;
  // Subscriptions first, so no change arrives while the cleanups run; both newest first.
  auto subscriptions = std::move(subscriptions_);
  for (auto it = subscriptions.rbegin(); it != subscriptions.rend(); ++it) {
    runGuarded("Unsubscribing " + element.name(), [&] { it->cancel(); });
  }
  auto disposers = std::move(disposers_);
  for (auto it = disposers.rbegin(); it != disposers.rend(); ++it) {
    runGuarded("Cleanup of " + element.name(), *it);
  }
}

ContainerCore::~ContainerCore() {
  destroying_ = true;
  // Newest builds first, so a cleanup can still rely on what its provider was built from.
  std::vector<ElementBase*> order;
  for (auto& [key, element] : elements_) order.push_back(element.get());
  std::sort(order.begin(), order.end(),
            [](const ElementBase* a, const ElementBase* b) { return a->buildSequence > b->buildSequence; });
  for (ElementBase* element : order) {
    if (element->scope) element->scope->dispose();
  }
  for (ElementBase* element : order) elements_.erase(element->key);
}

ElementBase& ContainerCore::element(const ProviderKey& key, const std::shared_ptr<const DefinitionBase>& definition) {
  if (auto it = elements_.find(key); it != elements_.end()) return *it->second;
  if (destroying_) throw Error("The provider " + definition->name() + " was read while the container closed.");
  std::shared_ptr<const DefinitionBase> chosen = definition;
  if (auto it = overrides_.find(key); it != overrides_.end()) chosen = it->second;
  std::unique_ptr<ElementBase> created = chosen->createElement();
  created->core = this;
  created->key = key;
  created->definition = std::move(chosen);
  ElementBase& result = *created;
  elements_.emplace(key, std::move(created));
  return result;
}

ElementBase* ContainerCore::find(const ProviderKey& key) const {
  auto it = elements_.find(key);
  return it == elements_.end() ? nullptr : it->second.get();
}

void ContainerCore::ensureBuilt(ElementBase& element) {
  if (element.building) throw Error("The provider " + element.name() + " depends on itself.");
  if (!element.built || element.dirty) {
    build(element);
  } else if (element.stale) {
    refresh(element);
  }
}

void ContainerCore::refresh(ElementBase& element) {
  // In the order they were built, so a dependency that only a changed one led to is not built
  // for nothing.
  std::vector<ElementBase*> watched(element.dependencies.begin(), element.dependencies.end());
  std::sort(watched.begin(), watched.end(),
            [](const ElementBase* a, const ElementBase* b) { return a->buildSequence < b->buildSequence; });
  for (ElementBase* dependency : watched) {
    ensureBuilt(*dependency);
    if (element.dirty || dependency->changedAt > element.verifiedAt) {
      build(element);
      return;
    }
  }
  element.stale = false;
  element.verifiedAt = changes_;
}

void ContainerCore::addDependency(ElementBase& dependent, ElementBase& dependency) {
  dependent.dependencies.insert(&dependency);
  dependency.dependents.insert(&dependent);
}

void ContainerCore::build(ElementBase& element) {
  const bool rebuilding = element.built;
  if (element.scope) element.scope->dispose();
  for (ElementBase* dependency : element.dependencies) dependency->dependents.erase(&element);
  element.dependencies.clear();
  element.scope = std::make_shared<BuildScope>(*this, element);
  element.dirty = false;
  element.stale = false;
  element.building = true;
  const uint64_t startedAt = changes_;
  // Numbered when the build ends, so what a provider watched always has a lower number.
  struct Finish {
    ElementBase& element;
    uint64_t& sequence;
    ~Finish() {
      element.building = false;
      element.built = true;
      element.buildSequence = sequence++;
    }
  } finish{element, nextBuildSequence_};
  Ref ref(element.scope);
  const bool changed = element.build(ref) || !rebuilding;
  if (changed) element.changedAt = ++changes_;
  // Something it read changed while it built: the next check must not take it as current.
  element.verifiedAt = element.stale ? startedAt : changes_;
  if (rebuilding && changed) queueNotify(element);
}

void ContainerCore::markDirty(ElementBase& element) {
  if (element.dirty) return;  // its dependants were marked with it
  if (!element.built && !element.building) return;
  element.dirty = true;
  if (element.scope) element.scope->dispose();
  const std::vector<ElementBase*> dependents(element.dependents.begin(), element.dependents.end());
  for (ElementBase* dependent : dependents) markStale(*dependent);
  queueRebuild(element);
}

void ContainerCore::markStale(ElementBase& element) {
  if (element.dirty || element.stale) return;  // its dependants were marked with it
  if (!element.built && !element.building) return;
  element.stale = true;
  const std::vector<ElementBase*> dependents(element.dependents.begin(), element.dependents.end());
  for (ElementBase* dependent : dependents) markStale(*dependent);
  queueRebuild(element);
}

void ContainerCore::queueRebuild(ElementBase& element) {
  if (element.listeners.empty() || element.rebuildQueued) return;
  element.rebuildQueued = true;
  rebuildQueue_.push_back(&element);
}

void ContainerCore::invalidate(ElementBase& element) {
  Operation operation(*this);
  markDirty(element);
}

void ContainerCore::invalidateFamily(const void* identity) {
  Operation operation(*this);
  for (auto it = elements_.lower_bound(ProviderKey{identity, nullptr});
       it != elements_.end() && it->first.identity == identity; ++it) {
    markDirty(*it->second);
  }
}

void ContainerCore::changed(ElementBase& element) {
  Operation operation(*this);
  element.changedAt = ++changes_;
  const std::vector<ElementBase*> dependents(element.dependents.begin(), element.dependents.end());
  for (ElementBase* dependent : dependents) markStale(*dependent);
  queueNotify(element);
}

void ContainerCore::queueNotify(ElementBase& element) {
  if (element.listeners.empty() || element.notifyQueued) return;
  element.notifyQueued = true;
  notifyQueue_.push_back(&element);
}

Subscription ContainerCore::addListener(ElementBase& element, std::function<void()> listener) {
  const uint64_t id = nextListenerId_++;
  element.listeners.emplace(id, std::move(listener));
  return Subscription([weak = weak_from_this(), key = element.key, id] {
    if (auto core = weak.lock()) {
      ElementBase* found = core->find(key);
      if (found != nullptr && found->listeners.erase(id) > 0 && found->listeners.empty()) core->unwatched(*found);
    }
  });
}

void ContainerCore::unwatched(ElementBase& element) {
  // A provider another one watches is still wanted; one building now settles itself.
  if (destroying_ || element.building || !element.dependents.empty() || !element.discardWhenUnwatched()) return;
  invalidate(element);
}

void ContainerCore::flush() {
  if (flushing_) return;
  flushing_ = true;
  struct Reset {
    bool& flag;
    ~Reset() { flag = false; }
  } reset{flushing_};
  // Rebuilds go first, so every listener called below sees values that are all up to date.
  while (!rebuildQueue_.empty() || !notifyQueue_.empty()) {
    if (!rebuildQueue_.empty()) {
      ElementBase* element = rebuildQueue_.front();
      rebuildQueue_.pop_front();
      element->rebuildQueued = false;
      if ((element->dirty || element->stale) && !element->building && !element->listeners.empty()) {
        ensureBuilt(*element);
      }
      continue;
    }
    ElementBase* element = notifyQueue_.front();
    notifyQueue_.pop_front();
    if (element->listeners.empty()) {  // the last listener left meanwhile: nobody to bring it up to date for
      element->notifyQueued = false;
      continue;
    }
    // Listeners see the value as it is now; the call stays queued meanwhile, so a rebuild that
    // changes the value again does not call them twice.
    if ((element->dirty || element->stale) && !element->building) ensureBuilt(*element);
    element->notifyQueued = false;
    std::vector<uint64_t> ids;
    for (const auto& [id, listener] : element->listeners) ids.push_back(id);
    for (const uint64_t id : ids) {
      auto it = element->listeners.find(id);
      if (it == element->listeners.end()) continue;  // removed by an earlier listener
      const std::function<void()> listener = it->second;
      runGuarded("A listener of " + element->name(), listener);
    }
  }
}

}  // namespace quellix::detail
