#pragma once

// Terms: provider = a global descriptor of one shared object; container = the scope
// holding the instances; family = one provider per parameter value; override = a
// container's own factory for a provider.
//
// The state layer: named providers whose instances a ProviderContainer creates at
// their first read and keeps (or, for auto-dispose providers, discards when the last
// listener goes). Factories receive a Ref through which they read other providers
// and watch them (the instance is rebuilt when a watched one changes). Notifier
// instances (Listenable) report their changes to the container's listeners.

#include "async_value.h"
#include "core/errors/error_text.h"
#include "listenable.h"

#include <QCoroTask>

#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>

class ProviderContainer;
class ProviderBase;
class Ref;

namespace providers_detail {
class ContainerImpl;
}

struct ProviderOptions {
  bool autoDispose = false;
};

// A replacement factory for one provider in one container (the root scope's
// injected values, fakes in tests).
struct Override {
  const ProviderBase* provider = nullptr;
  std::function<std::shared_ptr<void>(Ref&)> build;
};

class ProviderBase : public std::enable_shared_from_this<ProviderBase> {
 public:
  ProviderBase(std::string name, ProviderOptions options) : m_name(std::move(name)), m_options(options) {}
  virtual ~ProviderBase() = default;
  ProviderBase(const ProviderBase&) = delete;
  ProviderBase& operator=(const ProviderBase&) = delete;

  [[nodiscard]] const std::string& name() const { return m_name; }
  [[nodiscard]] bool isAutoDispose() const { return m_options.autoDispose; }

  // Type-erased construction; the listenable view is null for plain values.
  struct Built {
    std::shared_ptr<void> instance;
    Listenable* listenable = nullptr;
  };
  virtual Built build(Ref& ref) const = 0;
  virtual Built wrap(std::shared_ptr<void> instance) const = 0;

  // A container starts or stops keeping its record of this provider (an instance,
  // listeners, dependants or an override). Family members count these to leave
  // their family once no container keeps them.
  virtual void retainedByContainer() const {}
  virtual void releasedByContainer() const {}
  [[nodiscard]] virtual bool isFamilyMember() const { return false; }

 private:
  std::string m_name;
  ProviderOptions m_options;
};

template <class T>
class Provider : public ProviderBase {
 public:
  using Factory = std::function<std::shared_ptr<T>(Ref&)>;

  Provider(std::string name, Factory factory, ProviderOptions options = {})
      : ProviderBase(std::move(name), options), m_factory(std::move(factory)) {}

  Built build(Ref& ref) const override { return wrap(m_factory(ref)); }

  Built wrap(std::shared_ptr<void> instance) const override {
    Built b;
    b.instance = instance;
    if constexpr (std::is_base_of_v<Listenable, T>) {
      b.listenable = static_cast<T*>(instance.get());
    }
    return b;
  }

  [[nodiscard]] Override overrideWithValue(std::shared_ptr<T> value) const {
    return Override{this, [value](Ref&) { return std::static_pointer_cast<void>(value); }};
  }
  [[nodiscard]] Override overrideWith(Factory factory) const {
    return Override{this, [factory](Ref& ref) { return std::static_pointer_cast<void>(factory(ref)); }};
  }

 private:
  Factory m_factory;
};

// A family of providers keyed by a parameter; each parameter value has its own
// provider (and so its own instance). An auto-dispose family's member leaves the
// family once no container keeps it (its instance discarded, nobody listening):
// ask the family again rather than holding a member across that.
template <class T, class Arg>
class ProviderFamily {
 public:
  using Factory = std::function<std::shared_ptr<T>(Ref&, const Arg&)>;

  ProviderFamily(std::string name, Factory factory, ProviderOptions options = {})
      : m_name(std::move(name)), m_factory(std::move(factory)), m_options(options) {}

  const Provider<T>& operator()(const Arg& arg) const {
    auto it = m_members.find(arg);
    if (it == m_members.end()) {
      auto factory = m_factory;
      auto member = std::make_shared<Member>(
          this, arg, m_name, [factory, arg](Ref& ref) { return factory(ref, arg); }, m_options);
      it = m_members.emplace(arg, std::move(member)).first;
    }
    return *it->second;
  }

  // How many parameter values have a member now.
  [[nodiscard]] std::size_t memberCount() const { return m_members.size(); }

 private:
  class Member final : public Provider<T> {
   public:
    Member(const ProviderFamily* family, Arg arg, std::string name, typename Provider<T>::Factory factory,
           ProviderOptions options)
        : Provider<T>(std::move(name), std::move(factory), options), m_family(family), m_arg(std::move(arg)) {}

    void retainedByContainer() const override { ++m_holds; }
    void releasedByContainer() const override {
      if (--m_holds == 0 && this->isAutoDispose()) m_family->drop(m_arg, this);
    }
    [[nodiscard]] bool isFamilyMember() const override { return true; }

   private:
    const ProviderFamily* m_family;
    Arg m_arg;
    mutable int m_holds = 0;
  };

  // The caller keeps the member alive while this runs.
  void drop(const Arg& arg, const Member* member) const {
    auto it = m_members.find(arg);
    if (it != m_members.end() && it->second.get() == member) m_members.erase(it);
  }

  std::string m_name;
  Factory m_factory;
  ProviderOptions m_options;
  mutable std::map<Arg, std::shared_ptr<Member>> m_members;
};

// Removes its listener when destroyed. Movable, not copyable.
class Subscription {
 public:
  Subscription() = default;
  Subscription(std::weak_ptr<providers_detail::ContainerImpl> impl, const ProviderBase* provider, int id)
      : m_impl(std::move(impl)), m_provider(provider), m_id(id) {}
  ~Subscription() { reset(); }
  Subscription(Subscription&& other) noexcept { *this = std::move(other); }
  Subscription& operator=(Subscription&& other) noexcept;
  Subscription(const Subscription&) = delete;
  Subscription& operator=(const Subscription&) = delete;

  void reset();
  [[nodiscard]] bool isActive() const { return m_provider != nullptr && !m_impl.expired(); }

 private:
  std::weak_ptr<providers_detail::ContainerImpl> m_impl;
  const ProviderBase* m_provider = nullptr;
  int m_id = 0;
};

class ProviderContainer {
 public:
  explicit ProviderContainer(std::vector<Override> overrides = {});
  ~ProviderContainer();
  ProviderContainer(const ProviderContainer&) = delete;
  ProviderContainer& operator=(const ProviderContainer&) = delete;

  template <class T>
  T& read(const Provider<T>& provider) {
    return *readShared(provider);
  }

  template <class T>
  std::shared_ptr<T> readShared(const Provider<T>& provider) {
    return std::static_pointer_cast<T>(instanceOf(provider));
  }

  // Calls back after every change of the provider (a notifier's replaced state, or
  // a rebuilt instance); keeps the instance alive while subscribed.
  Subscription listen(const ProviderBase& provider, std::function<void()> onChange, bool fireImmediately = false);

  // The same for a notifier, with its previous and its new state.
  template <class N>
  Subscription listenState(const Provider<N>& provider,
                           std::function<void(const typename N::State&, const typename N::State&)> onChange,
                           bool fireImmediately = false) {
    const ProviderBase* base = &provider;
    auto self = this;
    return listen(
        provider,
        [self, base, onChange] {
          auto& notifier = self->read(*static_cast<const Provider<N>*>(base));
          onChange(notifier.previousState(), notifier.state());
        },
        fireImmediately);
  }

  // Discards the instance; one with listeners or dependants is built afresh at once.
  void invalidate(const ProviderBase& provider);

  [[nodiscard]] bool exists(const ProviderBase& provider) const;

  // How many times the provider's instance was built in this container.
  [[nodiscard]] int buildCount(const ProviderBase& provider) const;

  // Expires with the container. A coroutine that holds the container across an
  // await checks it before it reads the container again.
  [[nodiscard]] std::weak_ptr<const void> lifetime() const { return m_impl; }

 private:
  friend class Ref;
  std::shared_ptr<void> instanceOf(const ProviderBase& provider);

  std::shared_ptr<providers_detail::ContainerImpl> m_impl;
};

// What a provider's factory reads through. Copyable; a copy kept by a coroutine
// stays usable while the container lives.
class Ref {
 public:
  Ref(std::weak_ptr<providers_detail::ContainerImpl> impl, const ProviderBase* self)
      : m_impl(std::move(impl)), m_self(self), m_keepSelf(self ? self->weak_from_this().lock() : nullptr) {}

  template <class T>
  T& read(const Provider<T>& provider) const {
    return *std::static_pointer_cast<T>(instance(provider, false));
  }
  template <class T>
  std::shared_ptr<T> readShared(const Provider<T>& provider) const {
    return std::static_pointer_cast<T>(instance(provider, false));
  }

  // Reads the provider and rebuilds this one whenever it changes.
  template <class T>
  T& watch(const Provider<T>& provider) const {
    return *std::static_pointer_cast<T>(instance(provider, true));
  }

  // Listens for as long as this provider's instance lives.
  void listen(const ProviderBase& provider, std::function<void()> onChange) const;

  // Runs when this provider's instance is discarded.
  void onDispose(std::function<void()> callback) const;

  void invalidate(const ProviderBase& provider) const;
  void invalidateSelf() const;

  [[nodiscard]] bool isContainerAlive() const { return !m_impl.expired(); }

  // Whether the provider has an instance now (reading it would not build one).
  [[nodiscard]] bool exists(const ProviderBase& provider) const;

 private:
  std::shared_ptr<void> instance(const ProviderBase& provider, bool watch) const;

  std::weak_ptr<providers_detail::ContainerImpl> m_impl;
  const ProviderBase* m_self;
  // A family member outlives its leaving the family while a Ref of its own is kept.
  std::shared_ptr<const ProviderBase> m_keepSelf;
};

// A provider whose value comes from one asynchronous computation. Its instance
// holds AsyncValue<T> (loading, then data or error); invalidating it reloads.
// The factory must not capture: coroutine lambdas with captures dangle.
template <class T>
class FutureValue : public StateNotifier<AsyncValue<T>> {
 public:
  FutureValue() = default;

  void start(QCoro::Task<T> task) { run(this->guard(), this, std::move(task)); }

 private:
  static QCoro::Task<> run(OperationGuard alive, FutureValue* self, QCoro::Task<T> task) {
    try {
      T value = co_await std::move(task);
      if (alive.lost()) co_return;
      self->setState(AsyncValue<T>::data(std::move(value)));
    } catch (...) {
      if (alive.lost()) co_return;
      self->setState(AsyncValue<T>::error(ErrorText::of(std::current_exception())));
    }
  }
};

template <class T>
class FutureProvider : public Provider<FutureValue<T>> {
 public:
  using TaskFactory = QCoro::Task<T> (*)(Ref);

  FutureProvider(std::string name, TaskFactory factory, ProviderOptions options = {})
      : Provider<FutureValue<T>>(
            std::move(name),
            [factory](Ref& ref) {
              auto holder = std::make_shared<FutureValue<T>>();
              holder->start(factory(ref));
              return holder;
            },
            options) {}
};

// A family of future providers keyed by a parameter.
template <class T, class Arg>
class FutureProviderFamily {
 public:
  using TaskFactory = QCoro::Task<T> (*)(Ref, Arg);

  FutureProviderFamily(std::string name, TaskFactory factory, ProviderOptions options = {})
      : m_family(
            std::move(name),
            [factory](Ref& ref, const Arg& arg) {
              auto holder = std::make_shared<FutureValue<T>>();
              holder->start(factory(ref, arg));
              return holder;
            },
            options) {}

  const Provider<FutureValue<T>>& operator()(const Arg& arg) const { return m_family(arg); }

 private:
  ProviderFamily<FutureValue<T>, Arg> m_family;
};
