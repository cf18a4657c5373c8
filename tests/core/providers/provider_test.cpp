/*
 * Tests the provider container: when it creates, shares, rebuilds and discards what its providers
 * build, and how asynchronous work is dropped once its holder has moved on. The providers are
 * constants whose builders add to global counters, which the fixture sets back before each test,
 * so a test can tell a fresh instance from a kept one. Dependants watch a notifier and are built
 * again when its state changes, while auto-disposed providers live only as long as something
 * listens to or watches them. The later tests turn to loads and searches that finish after a
 * reset, a newer request or the end of their holder.
 */
#include "core/providers/provider.h"

#include "support/widget_fixture.h"

#include <QCoroTimer>
#include <QTimer>
#include <gtest/gtest.h>

#include <stdexcept>

namespace {

struct Counter {
  int value = 0;
};

class CounterNotifier : public StateNotifier<Counter> {
 public:
  // Puts a new Counter in place of the old one, so that listeners can be given both the previous
  // and the next value.
  void increment() { setState(Counter{state().value + 1}); }
};

// Global because the builders below belong to constants and capture nothing.
int g_builds = 0;
int g_disposals = 0;

const Provider<CounterNotifier> counterProvider("counterProvider", [](Ref&) {
  ++g_builds;
  return std::make_shared<CounterNotifier>();
});

// Watches instead of reading, so a change of the counter makes this value stale and it is built
// again.
const Provider<int> doubledProvider("doubledProvider", [](Ref& ref) {
  return std::make_shared<int>(ref.watch(counterProvider).state().value * 2);
});

const Provider<CounterNotifier> screenProvider(
    "screenProvider",
    [](Ref& ref) {
      ++g_builds;
      ref.onDispose([] { ++g_disposals; });
      return std::make_shared<CounterNotifier>();
    },
    ProviderOptions{.autoDispose = true});

// Not auto-disposed itself, but it watches a provider that is, and so keeps that one alive.
const Provider<int> screenDoubledProvider("screenDoubledProvider", [](Ref& ref) {
  return std::make_shared<int>(ref.watch(screenProvider).state().value * 2);
});

// Without auto-dispose its members stay in the family after their container has gone, and so from
// one test to the next.
const ProviderFamily<QString, int> labelFamily("labelFamily", [](Ref&, const int& id) {
  ++g_builds;
  return std::make_shared<QString>(QStringLiteral("item %1").arg(id));
});

const ProviderFamily<CounterNotifier, int> rowFamily(
    "rowFamily",
    [](Ref& ref, const int&) {
      ++g_builds;
      ref.onDispose([] { ++g_disposals; });
      return std::make_shared<CounterNotifier>();
    },
    ProviderOptions{.autoDispose = true});

int g_loads = 0;
bool g_failNext = false;

// The Ref is taken by value, so it lies in the coroutine's own frame and is still there after the
// wait. The load is counted before the wait, but the failure flag and the result are read after
// it: the first load gives 40 + 1 = 41, the second 42.
QCoro::Task<int> loadAnswer(Ref) {
  ++g_loads;
  co_await QCoro::sleepFor(std::chrono::milliseconds(10));
  if (g_failNext) throw std::runtime_error("ApiException: Server down");
  co_return 40 + g_loads;
}

const FutureProvider<int> answerProvider("answerProvider", loadAnswer);

class ProviderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_builds = 0;
    g_disposals = 0;
    g_loads = 0;
    g_failNext = false;
  }
};

TEST_F(ProviderTest, CreatesLazilyAndOncePerContainer) {
  ProviderContainer a;
  // Asking whether the provider exists must not build it, or the count below would already be 1.
  EXPECT_FALSE(a.exists(counterProvider));
  EXPECT_EQ(g_builds, 0);

  CounterNotifier& first = a.read(counterProvider);
  CounterNotifier& again = a.read(counterProvider);
  EXPECT_EQ(&first, &again);
  EXPECT_EQ(g_builds, 1);

  ProviderContainer b;
  EXPECT_NE(&b.read(counterProvider), &first);
  EXPECT_EQ(g_builds, 2);
}

TEST_F(ProviderTest, OverrideWins) {
  auto injected = std::make_shared<CounterNotifier>();
  // Brings the injected state to 1, so that the dependant's 2 can only come from this instance;
  // one from the builder would start at 0 and give 0.
  injected->increment();
  ProviderContainer container({counterProvider.overrideWithValue(injected)});
  EXPECT_EQ(&container.read(counterProvider), injected.get());
  EXPECT_EQ(g_builds, 0);
  // Dependants see the injected value too.
  EXPECT_EQ(container.read(doubledProvider), 2);
}

TEST_F(ProviderTest, ListenersSeeEveryReplacementOnce) {
  ProviderContainer container;
  std::vector<std::pair<int, int>> seen;
  // The subscription must be kept, since letting go of it ends the listening, as the reset further
  // down shows.
  auto sub = container.listenState(
      counterProvider, [&](const Counter& prev, const Counter& next) { seen.emplace_back(prev.value, next.value); });
  auto& notifier = container.read(counterProvider);
  notifier.increment();
  notifier.increment();
  notifier.increment();
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0], std::make_pair(0, 1));
  EXPECT_EQ(seen[2], std::make_pair(2, 3));

  sub.reset();
  notifier.increment();
  EXPECT_EQ(seen.size(), 3u);
}

TEST_F(ProviderTest, WatchRebuildsDependantAndTellsItsListeners) {
  ProviderContainer container;
  int heard = 0;
  auto sub = container.listen(doubledProvider, [&] { ++heard; });
  EXPECT_EQ(container.read(doubledProvider), 0);
  // The read after each change shows the rebuilt value: 1 gives 2, then 2 gives 4. The listener is
  // told once for each change and not for the first build, hence 2 in the end.
  container.read(counterProvider).increment();
  EXPECT_EQ(container.read(doubledProvider), 2);
  container.read(counterProvider).increment();
  EXPECT_EQ(container.read(doubledProvider), 4);
  EXPECT_EQ(heard, 2);
}

TEST_F(ProviderTest, AutoDisposeDiscardsWhenLastListenerGoesAndBuildsAfresh) {
  ProviderContainer container;
  auto sub1 = container.listen(screenProvider, [] {});
  auto sub2 = container.listen(screenProvider, [] {});
  container.read(screenProvider).increment();
  EXPECT_EQ(g_builds, 1);

  // One listener is left, so the instance and its state stay; only the second reset discards it
  // and runs the dispose callback.
  sub1.reset();
  EXPECT_TRUE(container.exists(screenProvider));
  sub2.reset();
  EXPECT_FALSE(container.exists(screenProvider));
  EXPECT_EQ(g_disposals, 1);

  // The earlier increment is gone with the old instance. Reading builds a new one even though
  // nobody listens.
  EXPECT_EQ(container.read(screenProvider).state().value, 0);  // a fresh instance
  EXPECT_EQ(g_builds, 2);
}

// The dependant is rebuilt on each change and watches the same instance again:
// the watched auto-dispose notifier is not discarded (and its change lost) meanwhile.
TEST_F(ProviderTest, AutoDisposeNotifierWatchedByADependantKeepsItsChanges) {
  ProviderContainer container;
  auto sub = container.listen(screenDoubledProvider, [] {});
  container.read(screenProvider).increment();
  container.read(screenProvider).increment();
  EXPECT_EQ(container.read(screenDoubledProvider), 4);
  // Only the dependant is built again. The notifier it watches keeps its value of 2, hence 4 once
  // more and still a single build of the notifier.
  container.invalidate(screenDoubledProvider);
  EXPECT_EQ(container.read(screenDoubledProvider), 4);
  EXPECT_EQ(g_builds, 1);
  EXPECT_EQ(g_disposals, 0);
}

TEST_F(ProviderTest, FamilyKeepsOneInstancePerParameter) {
  ProviderContainer container;
  EXPECT_EQ(container.read(labelFamily(1)), QStringLiteral("item 1"));
  EXPECT_EQ(container.read(labelFamily(2)), QStringLiteral("item 2"));
  // Reading a member twice gives the same address: the four kinds of read in this test lead to two
  // builds, one for each parameter.
  EXPECT_EQ(&container.read(labelFamily(1)), &container.read(labelFamily(1)));
  EXPECT_EQ(g_builds, 2);
}

// A member no container keeps any more leaves its family (a family keyed by
// record ids must not grow for the whole run); one still kept somewhere stays.
TEST_F(ProviderTest, AutoDisposeFamilyMembersLeaveTheFamilyWhenNoContainerKeepsThem) {
  ProviderContainer a;
  ProviderContainer b;
  auto first = a.listen(rowFamily(1), [] {});
  auto second = a.listen(rowFamily(2), [] {});
  auto elsewhere = b.listen(rowFamily(2), [] {});
  a.read(rowFamily(1)).increment();
  // Two members although there are three instances: member 2 lives in both containers but counts
  // once in the family.
  EXPECT_EQ(rowFamily.memberCount(), 2u);

  first.reset();
  EXPECT_EQ(g_disposals, 1);
  EXPECT_EQ(rowFamily.memberCount(), 1u);
  second.reset();  // container b still listens to member 2
  EXPECT_EQ(rowFamily.memberCount(), 1u);
  EXPECT_TRUE(b.exists(rowFamily(2)));
  elsewhere.reset();
  EXPECT_EQ(rowFamily.memberCount(), 0u);
  // One for member 1 and two for member 2, which had an instance of its own in each container.
  EXPECT_EQ(g_disposals, 3);

  // Asked again, a member starts afresh.
  auto again = a.listen(rowFamily(1), [] {});
  EXPECT_EQ(a.read(rowFamily(1)).state().value, 0);
  EXPECT_EQ(rowFamily.memberCount(), 1u);
  // Empties the family again, so that the 1 counted below can only be the overridden member.
  again.reset();

  // An override keeps its member for the container's life; other families keep theirs.
  {
    ProviderContainer overriding({rowFamily(7).overrideWith([](Ref&) { return std::make_shared<CounterNotifier>(); })});
    auto sub = overriding.listen(rowFamily(7), [] {});
    // Dropping the last listener would discard an ordinary member here; the overridden one stays
    // until its container is destroyed.
    sub.reset();
    EXPECT_EQ(rowFamily.memberCount(), 1u);
  }
  EXPECT_EQ(rowFamily.memberCount(), 0u);
  // Taken as a base because this family still holds members from other tests, so only the growth
  // can be checked. Member 500 stays although its container lives for a single statement.
  const std::size_t labels = labelFamily.memberCount();
  { ProviderContainer(std::vector<Override>{}).read(labelFamily(500)); }
  EXPECT_EQ(labelFamily.memberCount(), labels + 1);
}

TEST_F(ProviderTest, FutureProviderLoadsAndReloadsWhenInvalidated) {
  ProviderContainer container;
  std::vector<AsyncValue<int>::Status> statuses;
  // Listening already starts the first load, so its loading state comes before the listener hears
  // anything. That is why the recorded list begins with data.
  auto sub =
      container.listen(answerProvider, [&] { statuses.push_back(container.read(answerProvider).state().status()); });
  EXPECT_TRUE(container.read(answerProvider).state().isLoading());
  ASSERT_TRUE(testui::waitUntil([&] { return container.read(answerProvider).state().hasValue(); }));
  EXPECT_EQ(container.read(answerProvider).state().value(), 41);

  container.invalidate(answerProvider);
  // Invalidating starts the next load at once: the state is loading before the event loop has run
  // again.
  EXPECT_TRUE(container.read(answerProvider).state().isLoading());
  ASSERT_TRUE(testui::waitUntil([&] { return container.read(answerProvider).state().hasValue(); }));
  EXPECT_EQ(container.read(answerProvider).state().value(), 42);
  EXPECT_EQ(g_loads, 2);

  // Set before the load starts, though the load looks at it only after its 10 ms wait. The state
  // then holds the exception's text.
  g_failNext = true;
  container.invalidate(answerProvider);
  ASSERT_TRUE(testui::waitUntil([&] { return container.read(answerProvider).state().hasError(); }));
  EXPECT_EQ(container.read(answerProvider).state().error(), QStringLiteral("ApiException: Server down"));

  using S = AsyncValue<int>::Status;
  EXPECT_EQ(statuses, (std::vector<S>{S::Data, S::Loading, S::Data, S::Loading, S::Error}));
}

TEST_F(ProviderTest, DiscardedFutureDoesNotTouchItsHolder) {
  {
    ProviderContainer container;
    container.read(answerProvider);
  }  // the container and the holder go while the load is suspended
  QTimer t;
  bool done = false;
  // Waits 50 ms, well past the 10 ms of the load, so the suspended coroutine has its chance to
  // resume after its holder has gone.
  QTimer::singleShot(50, [&] { done = true; });
  ASSERT_TRUE(testui::waitUntil([&] { return done; }));
  EXPECT_EQ(g_loads, 1);
}

// A holder with a reset and a search in which the latest request wins.
class SearchNotifier : public StateNotifier<QString> {
 public:
  QCoro::Task<> search(QString text, int delayMs) {
    // The guard has to be taken before the wait, since it marks this search as the latest and
    // makes the guard of an earlier one lost.
    const OperationGuard latest = guard(m_searches);
    co_await QCoro::sleepFor(std::chrono::milliseconds(delayMs));
    // Must come before any use of the holder: the guard is also lost when the holder has been
    // destroyed, and setState would then touch a dead object.
    if (latest.lost()) co_return;
    setState(text);
  }
  void reset() {
    // Makes every guard handed out so far lost, so that a search still waiting cannot write its
    // text over the empty state.
    dropOperations();
    setState(QString());
  }
  // Not tied to the searches: only a reset or the end of the holder makes it lost.
  OperationGuard plainGuard() const { return guard(); }
  OperationGuard searchGuard() { return guard(m_searches); }
  // Makes the running search lost without starting a new one.
  void cancelSearches() { m_searches.supersede(); }

 private:
  LatestRequest m_searches;
};

TEST_F(ProviderTest, OperationGuardIsLostByResetDestructionOrANewerRequest) {
  // A guard that belongs to no holder counts as lost from the start, so work that checks it stops.
  EXPECT_TRUE(OperationGuard().lost());

  auto holder = std::make_unique<SearchNotifier>();
  const OperationGuard plain = holder->plainGuard();
  const OperationGuard first = holder->searchGuard();
  EXPECT_FALSE(plain.lost());
  EXPECT_FALSE(first.lost());

  const OperationGuard second = holder->searchGuard();
  EXPECT_TRUE(first.lost());  // superseded
  EXPECT_FALSE(second.lost());
  EXPECT_FALSE(plain.lost());  // a newer search does not touch other operations

  holder->cancelSearches();
  EXPECT_TRUE(second.lost());
  const OperationGuard third = holder->searchGuard();
  holder->reset();
  EXPECT_TRUE(plain.lost());
  EXPECT_TRUE(third.lost());
  // A reset hits only the guards taken before it; work begun afterwards goes on as usual.
  const OperationGuard afterReset = holder->plainGuard();
  EXPECT_FALSE(afterReset.lost());

  const std::weak_ptr<bool> alive = holder->aliveToken();
  // The guard outlives its holder here and must still be able to answer, as a resumed coroutine
  // would ask it.
  holder.reset();
  EXPECT_TRUE(afterReset.lost());
  EXPECT_TRUE(alive.expired());
}

TEST_F(ProviderTest, OlderReplyArrivingLastIsDropped) {
  SearchNotifier holder;
  // The older search waits 60 ms and the newer one 5, so the newer writes "ab" first and the older
  // then finds its guard lost.
  auto slow = holder.search(QStringLiteral("a"), 60);
  auto fast = holder.search(QStringLiteral("ab"), 5);
  // Both have to be finished; looking after the fast one alone would not show whether the late
  // reply "a" overwrites the text.
  ASSERT_TRUE(testui::waitUntil([&] { return slow.isReady() && fast.isReady(); }));
  EXPECT_EQ(holder.state(), QStringLiteral("ab"));

  // A reset drops the reply of a search still running.
  auto dropped = holder.search(QStringLiteral("abc"), 5);
  holder.reset();
  ASSERT_TRUE(testui::waitUntil([&] { return dropped.isReady(); }));
  EXPECT_EQ(holder.state(), QString());
}

// Declared ahead because the builder of cycleB names it. The builders run only when a value is
// read, so the order in which the two constants are set up does not matter.
extern const Provider<int> cycleA;
const Provider<int> cycleB("cycleB", [](Ref& ref) { return std::make_shared<int>(ref.read(cycleA)); });
const Provider<int> cycleA("cycleA", [](Ref& ref) { return std::make_shared<int>(ref.read(cycleB)); });

TEST_F(ProviderTest, CycleIsReportedNotRecursedForever) {
  ProviderContainer container;
  // Building A reads B, whose builder reads A while A is still being built; the container must
  // notice this and throw before the stack runs out.
  EXPECT_THROW(container.read(cycleA), std::logic_error);
}

}  // namespace
