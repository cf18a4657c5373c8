/*
 * Builds provider instances at their first read and keeps one record per provider, whose listeners
 * and watch links decide when an instance is rebuilt or dropped. ProviderContainer owns the
 * ContainerImpl; Ref and Subscription reach it through weak pointers, so they can outlast it. A
 * change reported by an instance first invalidates the providers that watched it, then fires its
 * own listeners. Factories and callbacks may call back into the container, so several methods look
 * a record up again after running them.
 */
#include "provider.h"

#include <QCoreApplication>
#include <QEvent>

#include <algorithm>
#include <set>
#include <vector>

namespace providers_detail {

// The dependents of one record mirror the dependencies of others, which lets a disposed provider
// unhook itself from what it watched. A record can exist without an instance, so being in the map
// does not mean being built.
struct Entry {
  ProviderBase::Built built;
  int listenableId = 0;
  std::map<int, std::function<void()>> listeners;
  std::set<const ProviderBase*> dependents;
  std::set<const ProviderBase*> dependencies;
  std::vector<std::function<void()>> onDispose;
  std::vector<Subscription> ownedSubscriptions;
  // Keeps a family member alive while this record exists.
  std::shared_ptr<const ProviderBase> keep;
  bool building = false;
  bool hasInstance() const { return built.instance != nullptr; }
};

class ContainerImpl : public std::enable_shared_from_this<ContainerImpl> {
 public:
  explicit ContainerImpl(std::vector<Override> overrides) {
    for (auto& o : overrides) {
      // An overridden family member stays in its family while this container lives.
      if (!m_overrides.count(o.provider)) {
        // Retained once even if the list names the provider twice, to match the single release in
        // the destructor; the later factory wins.
        o.provider->retainedByContainer();
        m_overriddenKeep.push_back(o.provider->weak_from_this().lock());
      }
      m_overrides[o.provider] = std::move(o.build);
    }
  }

  // The weak pointers to this object have expired by now, so subscriptions end without calling
  // back here, and an onDispose callback must not read through its Ref, which would throw.
  ~ContainerImpl() {
    // Dispose in reverse creation order so holders go before what they read.
    m_shuttingDown = true;
    // A provider is listed once per build. After building A, B and A again, the walk disposes A,
    // then B, and finds nothing left at the first A.
    for (auto it = m_creationOrder.rbegin(); it != m_creationOrder.rend(); ++it) {
      auto e = m_entries.find(*it);
      if (e != m_entries.end()) disposeInstance(*e->second);
    }
    while (!m_entries.empty()) eraseEntry(m_entries.begin());
    // The keep list is destroyed only after this body, so an overridden family member is still
    // alive when its last release makes the family drop it.
    for (const auto& o : m_overrides) o.first->releasedByContainer();
  }

  std::shared_ptr<void> ensure(const ProviderBase& provider) {
    Entry& e = entry(provider);
    if (e.hasInstance()) return e.built.instance;
    // If A's factory reads B and B's reads A, the second call for A lands here instead of
    // recursing without end.
    if (e.building) {
      throw std::logic_error("provider cycle while building " + provider.name());
    }
    e.building = true;
    Ref ref(weak_from_this(), &provider);
    try {
      auto over = m_overrides.find(&provider);
      // An override yields only the bare instance; wrap() finds its listenable view, so a replaced
      // notifier still reports changes.
      ProviderBase::Built built = over != m_overrides.end() ? provider.wrap(over->second(ref)) : provider.build(ref);
      // The entry may have been re-created while building; look it up again.
      Entry& fresh = entry(provider);
      fresh.building = false;
      fresh.built = std::move(built);
      ++m_buildCounts[&provider];
      // Added after the factory returns, so whatever the factory read for the first time stands
      // earlier in the list.
      m_creationOrder.push_back(&provider);
      if (fresh.built.listenable) {
        // Weak, because a caller can hold the instance through readShared() for longer than the
        // container lives.
        std::weak_ptr<ContainerImpl> weak = weak_from_this();
        const ProviderBase* p = &provider;
        fresh.listenableId = fresh.built.listenable->addListener([weak, p] {
          if (auto self = weak.lock()) self->changed(*p);
        });
      }
      return fresh.built.instance;
    } catch (...) {
      // With no instance stored and the flag cleared, the next read runs the factory again.
      entry(provider).building = false;
      throw;
    }
  }

  void watchFrom(const ProviderBase* dependent, const ProviderBase& dependency) {
    if (!dependent) return;
    entry(dependency).dependents.insert(dependent);
    entry(*dependent).dependencies.insert(&dependency);
  }

  int addListener(const ProviderBase& provider, std::function<void()> listener) {
    ensure(provider);
    // The instance is built first, so a throwing factory registers no listener. Ids start at 1 and
    // rise across all providers, which makes the map's order the order of subscribing.
    entry(provider).listeners.emplace(++m_nextListenerId, std::move(listener));
    return m_nextListenerId;
  }

  void removeListener(const ProviderBase* provider, int id) {
    auto it = m_entries.find(provider);
    // The pointer is followed only after its record is found, since the record is what keeps a
    // family member alive.
    if (it == m_entries.end()) return;
    it->second->listeners.erase(id);
    maybeAutoDispose(*provider);
  }

  void addOwnedSubscription(const ProviderBase* owner, Subscription sub) {
    entry(*owner).ownedSubscriptions.push_back(std::move(sub));
  }

  void addOnDispose(const ProviderBase* owner, std::function<void()> callback) {
    entry(*owner).onDispose.push_back(std::move(callback));
  }

  // A provider without an instance is left alone, which also ends the recursion. If D watches B
  // and C, and both watch A, a listened-to D is rebuilt once per path, the last time from fresh
  // values.
  void invalidate(const ProviderBase& provider) {
    auto it = m_entries.find(&provider);
    if (it == m_entries.end() || !it->second->hasInstance()) return;
    const DeferAutoDispose defer(*this);
    // Copied, because each dependent's disposal removes it from the live set.
    const auto dependents = it->second->dependents;
    disposeInstance(*it->second);
    // Rebuild what others still need, then tell them.
    for (const ProviderBase* d : dependents) invalidate(*d);
    it = m_entries.find(&provider);
    if (it == m_entries.end()) return;
    // Only a provider with listeners is rebuilt here; another waits until something reads it, such
    // as a dependent being rebuilt.
    if (!it->second->listeners.empty()) {
      ensure(provider);
      fire(provider);
    } else if (it->second->dependents.empty() && !it->second->hasInstance()) {
      eraseEntry(it);
    }
  }

  bool exists(const ProviderBase& provider) const {
    auto it = m_entries.find(&provider);
    return it != m_entries.end() && it->second->hasInstance();
  }

  int buildCount(const ProviderBase& provider) const {
    auto it = m_buildCounts.find(&provider);
    return it == m_buildCounts.end() ? 0 : it->second;
  }

 private:
  // Creates the record on first use. The retain here pairs with the release in eraseEntry(), so a
  // family member's hold count stays balanced.
  Entry& entry(const ProviderBase& provider) {
    auto& slot = m_entries[&provider];
    if (!slot) {
      slot = std::make_unique<Entry>();
      // Null for a provider that no shared_ptr owns, such as a global one.
      slot->keep = provider.weak_from_this().lock();
      provider.retainedByContainer();
    }
    return *slot;
  }

  // While dependants are rebuilt (a change, an invalidation), what they watched is
  // not discarded: they watch it again at once. What is still unwatched after the
  // outermost rebuild goes then.
  struct DeferAutoDispose {
    explicit DeferAutoDispose(ContainerImpl& c) : container(c) { ++container.m_deferDepth; }
    ~DeferAutoDispose() {
      if (--container.m_deferDepth > 0) return;
      // Taken one at a time, because disposing one provider can erase others from this set.
      while (!container.m_pendingAutoDispose.empty()) {
        const ProviderBase* p = *container.m_pendingAutoDispose.begin();
        container.m_pendingAutoDispose.erase(container.m_pendingAutoDispose.begin());
        container.maybeAutoDispose(*p);
      }
    }
    DeferAutoDispose(const DeferAutoDispose&) = delete;
    DeferAutoDispose& operator=(const DeferAutoDispose&) = delete;
    ContainerImpl& container;
  };

  // Forgets the record of a provider; a family member no container keeps any more
  // leaves its family, so nothing here may keep its address.
  void eraseEntry(std::map<const ProviderBase*, std::unique_ptr<Entry>>::iterator it) {
    const ProviderBase* provider = it->first;
    // Held to the end of the function, since the release below may make the family give up its own
    // pointer.
    const std::shared_ptr<const ProviderBase> keep = std::move(it->second->keep);
    m_entries.erase(it);
    m_pendingAutoDispose.erase(provider);
    // A later member could be allocated at the same address and would inherit this one's build
    // count and place in the order.
    if (provider->isFamilyMember()) {
      m_buildCounts.erase(provider);
      std::erase(m_creationOrder, provider);
    }
    provider->releasedByContainer();
  }

  // The changed provider keeps its instance. Dependents go first, so a listener that reads one of
  // them gets a value built after the change.
  void changed(const ProviderBase& provider) {
    auto it = m_entries.find(&provider);
    if (it == m_entries.end()) return;
    const DeferAutoDispose defer(*this);
    const auto dependents = it->second->dependents;
    for (const ProviderBase* d : dependents) invalidate(*d);
    fire(provider);
  }

  void fire(const ProviderBase& provider) {
    auto it = m_entries.find(&provider);
    if (it == m_entries.end()) return;
    // Listeners added while firing get higher ids and wait for the next change. With ids 3, 5 and
    // 8, if 3 removes 5 and adds 9, the loop goes on to 8 and stops before 9.
    const int last = m_nextListenerId;
    auto& listeners = it->second->listeners;
    auto l = listeners.begin();
    while (l != listeners.end() && l->first <= last) {
      const int id = l->first;
      // Copied, because a callback may remove its own listener and so destroy the stored function
      // while it runs.
      auto copy = l->second;
      copy();
      it = m_entries.find(&provider);
      if (it == m_entries.end()) return;
      l = it->second->listeners.upper_bound(id);
    }
  }

  // Empties the record before running any callback, so a nested call sees no instance. The
  // instance itself is released last and is still alive during the onDispose callbacks.
  void disposeInstance(Entry& e) {
    if (!e.hasInstance()) return;
    // Someone may still hold the old instance; its later changes must not disturb the record's
    // next one.
    if (e.built.listenable) e.built.listenable->removeListener(e.listenableId);
    e.listenableId = 0;
    auto callbacks = std::move(e.onDispose);
    e.onDispose.clear();
    auto subscriptions = std::move(e.ownedSubscriptions);
    e.ownedSubscriptions.clear();
    const auto dependencies = std::move(e.dependencies);
    e.dependencies.clear();
    auto instance = std::move(e.built.instance);
    e.built = {};
    for (auto& cb : callbacks) cb();
    subscriptions.clear();
    instance.reset();
    if (m_shuttingDown) return;
    // Find which provider this entry belongs to, to unhook it from what it watched.
    const ProviderBase* self = nullptr;
    for (auto& [p, ptr] : m_entries) {
      if (ptr.get() == &e) {
        self = p;
        break;
      }
    }
    for (const ProviderBase* dep : dependencies) {
      auto it = m_entries.find(dep);
      if (it == m_entries.end()) continue;
      it->second->dependents.erase(self);
      // Disposal travels down the chain: when B loses its last listener and goes, an auto-dispose
      // A that only B watched goes too.
      maybeAutoDispose(*dep);
    }
  }

  // Runs when a listener or dependent leaves, or when a deferral ends. A plain read does not count
  // as use and does not trigger it.
  void maybeAutoDispose(const ProviderBase& provider) {
    if (!provider.isAutoDispose() || m_shuttingDown) return;
    if (m_deferDepth > 0) {
      m_pendingAutoDispose.insert(&provider);
      return;
    }
    auto it = m_entries.find(&provider);
    if (it == m_entries.end()) return;
    Entry& e = *it->second;
    if (!e.listeners.empty() || !e.dependents.empty() || e.building) return;
    disposeInstance(e);
    // Callbacks run by the disposal may have listened or watched again, so the record is checked
    // once more before it is erased.
    it = m_entries.find(&provider);
    if (it != m_entries.end() && it->second->listeners.empty() && it->second->dependents.empty()) {
      eraseEntry(it);
    }
  }

  std::map<const ProviderBase*, std::function<std::shared_ptr<void>(Ref&)>> m_overrides;
  std::map<const ProviderBase*, std::unique_ptr<Entry>> m_entries;
  std::map<const ProviderBase*, int> m_buildCounts;
  std::vector<const ProviderBase*> m_creationOrder;
  std::vector<std::shared_ptr<const ProviderBase>> m_overriddenKeep;
  std::set<const ProviderBase*> m_pendingAutoDispose;
  int m_deferDepth = 0;
  int m_nextListenerId = 0;
  bool m_shuttingDown = false;
};

}  // namespace providers_detail

using providers_detail::ContainerImpl;

Subscription& Subscription::operator=(Subscription&& other) noexcept {
  if (this != &other) {
    // Ends the listener held so far, which nothing could remove once its id is overwritten.
    reset();
    m_impl = std::move(other.m_impl);
    m_provider = other.m_provider;
    m_id = other.m_id;
    other.m_provider = nullptr;
    other.m_id = 0;
  }
  return *this;
}

// Can be called repeatedly; once the container is gone it only clears the fields.
void Subscription::reset() {
  if (!m_provider) return;
  if (auto impl = m_impl.lock()) impl->removeListener(m_provider, m_id);
  m_provider = nullptr;
  m_id = 0;
  m_impl.reset();
}

ProviderContainer::ProviderContainer(std::vector<Override> overrides)
    : m_impl(std::make_shared<ContainerImpl>(std::move(overrides))) {}

ProviderContainer::~ProviderContainer() {
  // Pages and sheets a router or a view let go of wait for their deferred delete
  // and read the scope they were built in as they go: they go first, while it
  // still stands.
  if (QCoreApplication::instance()) QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

std::shared_ptr<void> ProviderContainer::instanceOf(const ProviderBase& provider) { return m_impl->ensure(provider); }

Subscription ProviderContainer::listen(const ProviderBase& provider, std::function<void()> onChange,
                                       bool fireImmediately) {
  auto callback = onChange;
  const int id = m_impl->addListener(provider, std::move(onChange));
  // Made before the immediate callback, so that if the callback throws, the listener is removed
  // again.
  Subscription sub(m_impl, &provider, id);
  if (fireImmediately) callback();
  return sub;
}

void ProviderContainer::invalidate(const ProviderBase& provider) { m_impl->invalidate(provider); }

bool ProviderContainer::exists(const ProviderBase& provider) const { return m_impl->exists(provider); }

int ProviderContainer::buildCount(const ProviderBase& provider) const { return m_impl->buildCount(provider); }

std::shared_ptr<void> Ref::instance(const ProviderBase& provider, bool watch) const {
  auto impl = m_impl.lock();
  if (!impl) throw std::logic_error("provider container is gone");
  auto instance = impl->ensure(provider);
  // Linked only after the read succeeded, so a failed build leaves no watch link.
  if (watch) impl->watchFrom(m_self, provider);
  return instance;
}

void Ref::listen(const ProviderBase& provider, std::function<void()> onChange) const {
  auto impl = m_impl.lock();
  if (!impl) return;
  const int id = impl->addListener(provider, std::move(onChange));
  // Owned by this provider's record, so the listener ends when the instance is disposed and the
  // callback may refer to that instance.
  impl->addOwnedSubscription(m_self, Subscription(impl, &provider, id));
}

void Ref::onDispose(std::function<void()> callback) const {
  if (auto impl = m_impl.lock()) impl->addOnDispose(m_self, std::move(callback));
}

void Ref::invalidate(const ProviderBase& provider) const {
  if (auto impl = m_impl.lock()) impl->invalidate(provider);
}

// Has no effect while the factory is still running, because invalidate() skips a provider without
// an instance.
void Ref::invalidateSelf() const {
  if (auto impl = m_impl.lock()) impl->invalidate(*m_self);
}

bool Ref::exists(const ProviderBase& provider) const {
  auto impl = m_impl.lock();
  return impl && impl->exists(provider);
}
