/*
 * Exercises a key-value store kept in an SQLite file, from crash durability to change notices. The
 * recurring path is to open a store, write through a collection or a transaction, and then compare
 * what the collection returns, what its changed signal reported and what a second store opened on
 * the same file reads. The durability cases let a separate process do the writing, kill it with
 * SIGKILL and open what it left. The failure cases plant a trigger or foreign bytes in the file,
 * so that the refusal comes from SQLite or the decoder and not from a mock. Awaited writes need
 * QCoro::waitFor to run the event loop, while the calls ending in Now finish before they return.
 */
#include "core/storage/local_store.h"

#include "support/task_result.h"
#include "support/test_env.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <csignal>
#include <future>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>

namespace {

// Tests that loop over a parameter put it into the name, so that one round does not open the file
// another round filled.
QString storePath(const QString& name) { return testenv::makeDir(name) + QStringLiteral("/store.sqlite"); }

// Zero-padded to five digits so that text order equals number order up to 99999: key(7) is
// "k00007" and sorts before key(120), "k00120".
QString key(int i) { return QStringLiteral("k%1").arg(i, 5, 10, QLatin1Char('0')); }

// The writer child process, with its standard output on a pipe.
class Writer {
 public:
  // Forks and replaces the child with the writer program; the parent keeps only the reading end of
  // the pipe. The child may already be writing when the constructor returns, so callers
  // synchronise through readLine().
  Writer(const char* mode, const QString& path, int count) {
    int fds[2];
    if (::pipe(fds) != 0) throw std::runtime_error("pipe");
    m_pid = ::fork();
    if (m_pid == 0) {
      ::dup2(fds[1], STDOUT_FILENO);
      ::close(fds[0]);
      ::close(fds[1]);
      // execl takes raw pointers, so these strings must live until the process image is replaced.
      // If execl returns, it has failed, and _exit ends the child without running the cleanup code
      // copied from the parent.
      const std::string file = path.toStdString();
      const std::string n = std::to_string(count);
      ::execl(KAVORI_LOCAL_STORE_WRITER, KAVORI_LOCAL_STORE_WRITER, mode, file.c_str(), n.c_str(),
              static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(fds[1]);
    // The parent's copy of the write end is closed by now. Were it still open, the pipe would
    // never report its end and readLine() would block after the child's death instead of returning
    // "".
    m_out = ::fdopen(fds[0], "r");
  }
  // A throw or a failed ASSERT can leave the scope with the child still running, so it is killed
  // and reaped here. After an explicit killNow() only the stream is left to close.
  ~Writer() {
    if (m_pid > 0) killNow();
    if (m_out) std::fclose(m_out);
  }

  // The next line the child wrote, or "" when it ended.
  std::string readLine() {
    // A line longer than the buffer would come back in pieces; the numbers and single words read
    // in these tests fit easily.
    char buf[256];
    // End of pipe and read error both give "", which matches no text the tests wait for, so a
    // writer that ends early makes them fail instead of hang.
    if (!std::fgets(buf, sizeof buf, m_out)) return {};
    std::string line(buf);
    if (!line.empty() && line.back() == '\n') line.pop_back();
    return line;
  }

  // SIGKILL, then reap; returns the signal that ended the child.
  int killNow() {
    ::kill(m_pid, SIGKILL);
    // waitpid blocks until the child is really gone, and its file locks with it, so a store opened
    // afterwards does not compete with a dying writer.
    int status = 0;
    ::waitpid(m_pid, &status, 0);
    // Marks the child as reaped. The system may reuse the number, so the destructor must not
    // signal it again.
    m_pid = -1;
    // Gives 0 when the child had already exited by itself, so comparing the result with SIGKILL
    // also proves that it was still running.
    return WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  }

 private:
  // Above zero only while there is a child to kill and reap.
  pid_t m_pid = -1;
  // Owns the reading end of the pipe; fclose in the destructor closes the descriptor too.
  FILE* m_out = nullptr;
};

// The writer prints a record's number once its put has returned, so a number read here is a
// promise that the record is in the file. The three rounds share one file.
TEST(LocalStoreDurability, EveryPutThatReturnedSurvivesSigkill) {
  const QString path = storePath(QStringLiteral("kill-put"));
  // Kill right after the put of record `last` has returned, at several points.
  int previousLast = -1;
  // The kills come after 1, 18 and 121 reported records. The count of 100000 lies far beyond that,
  // so the child still has work left when the signal arrives.
  for (int last : {0, 17, 120}) {
    Writer child("put", path, 100000);
    // Reads one number per record and stops at `last`. Each round starts at 0, because a new child
    // counts from the beginning again.
    for (int i = previousLast + 1; i <= last; ++i) ASSERT_EQ(child.readLine(), std::to_string(i));
    EXPECT_EQ(child.killNow(), SIGKILL);

    auto store = LocalStore::open(path);
    LocalCollection& box = store->collection(QStringLiteral("queue"));
    // At least, not exactly: the child may have put more records between its report and the
    // signal, and a later round also finds those of earlier rounds.
    ASSERT_GE(box.length(), last + 1);
    for (int i = 0; i <= last; ++i) {
      const auto value = box.get(key(i));
      ASSERT_TRUE(value.has_value()) << "lost record " << i;
      // Checks the content as well as the presence: record 17 must hold "sale-17" and a total of
      // 1017.5.
      EXPECT_EQ(value->toObject().value(QStringLiteral("localId")).toString(), QStringLiteral("sale-%1").arg(i));
      EXPECT_DOUBLE_EQ(value->toObject().value(QStringLiteral("total")).toDouble(), 1000.5 + i);
    }
    // The next child starts over the same keys; what it rewrites stays whole.
    previousLast = -1;
  }
}

// Kill delays: at once, after short delays (mostly inside the transaction),
// and -1: after the write returned.
constexpr int kKillDelaysUs[] = {0, 2000, 8000, 20000, -1};

// Runs the writer in `mode`, kills it `delayUs` after it reported "start" (or
// once it reported "done" when negative), and opens what it left.
std::unique_ptr<LocalStore> killMidWay(const char* mode, const QString& path, int count, int delayUs) {
  Writer child(mode, path, count);
  // Waiting for this word keeps the start-up time of the process out of the delay, which then
  // counts from the beginning of the write.
  if (child.readLine() != "start") throw std::runtime_error("the writer did not start");
  if (delayUs < 0) {
    if (child.readLine() != "done") throw std::runtime_error("the writer did not finish");
  } else {
    ::usleep(static_cast<useconds_t>(delayUs));
  }
  // The kill has to be explicit. The destructor of `child` runs only after the return expression
  // has been evaluated, so the store would otherwise be opened beside a living writer.
  child.killNow();
  return LocalStore::open(path);
}

// Wherever the kill falls, the file may hold 0 or 10000 records but nothing between. The delays
// only make different moments likely; the check holds for each of them.
TEST(LocalStoreDurability, PutAllIsAllOrNothingWhenKilledMidWay) {
  constexpr int kCount = 10000;
  for (int delayUs : kKillDelaysUs) {
    // The delay is part of the file name, so a count of 0 really means that this round's write was
    // lost as a whole.
    auto store = killMidWay("putall", storePath(QStringLiteral("kill-putall-%1").arg(delayUs)), kCount, delayUs);
    const int n = store->collection(QStringLiteral("queue")).length();
    EXPECT_TRUE(n == 0 || n == kCount) << "partial putAll after kill: " << n << " records";
    // After "done" an empty collection is no longer acceptable, though the check above would let
    // it pass.
    if (delayUs < 0) {
      EXPECT_EQ(n, kCount);
    }
  }
}

// The same kills as for putAll, now with one transaction that spans two collections: sales without
// their stock changes would be as wrong as half the sales.
TEST(LocalStoreDurability, ATransactionKilledMidWayLeavesBothCollectionsOrNeither) {
  constexpr int kCount = 10000;
  for (int delayUs : kKillDelaysUs) {
    auto store = killMidWay("tx", storePath(QStringLiteral("kill-tx-%1").arg(delayUs)), kCount, delayUs);
    const int sales = store->collection(QStringLiteral("queue")).length();
    const int stock = store->collection(QStringLiteral("stock")).length();
    // Both counts are judged in one condition. Two separate checks would accept 10000 sales with 0
    // stock changes, since each number is valid alone.
    EXPECT_TRUE((sales == 0 && stock == 0) || (sales == kCount && stock == kCount))
        << "after kill: " << sales << " sales, " << stock << " stock changes";
    // Checking the sales is enough here, because the condition above already ties the stock count
    // to them.
    if (delayUs < 0) {
      EXPECT_EQ(sales, kCount);
    }
  }
}

TEST(LocalStore, EveryConnectionRunsWithFullSyncAndWriteAheadLog) {
  // A kill -9 cannot tell synchronous=FULL from NORMAL: ask the connections.
  const QString path = storePath(QStringLiteral("settings"));
  auto opened = LocalStore::open(path);
  // The asynchronous opening is checked beside the plain one, so that neither way can leave a
  // connection with weaker settings.
  auto loaded = QCoro::waitFor(LocalStore::openAsync(path, {QStringLiteral("c")}));
  for (LocalStore* store : {opened.get(), loaded.get()}) {
    const std::vector<LocalStore::ConnectionSettings> connections = store->connectionSettings();
    // Without this an empty list would pass, as the loop below would check nothing.
    ASSERT_FALSE(connections.empty());
    for (const LocalStore::ConnectionSettings& c : connections) {
      // SQLite reports synchronous as a number, and 2 stands for FULL. In write-ahead mode FULL
      // syncs the log at each commit, whereas NORMAL may lose the latest commits in a power cut.
      EXPECT_EQ(c.synchronous, 2) << "PRAGMA synchronous is not FULL";
      EXPECT_EQ(c.journalMode, QStringLiteral("wal"));
    }
  }
}

// A missing p1, or one that is not an object, falls through Qt's default conversions to 0. The
// tests expect 10 or 9, so a lost product cannot pass for a valid stock.
double stockOf(const LocalCollection& products) {
  return products.get(QStringLiteral("p1"))
      .value_or(QJsonValue())
      .toObject()
      .value(QStringLiteral("currentStock"))
      .toDouble();
}

// A shop with one product in stock; sell() writes a sale and its stock change
// in one transaction.
struct Shop {
  // The opening stock is written here, before a test connects listeners or reads commitCount(), so
  // it does not show up in their counts.
  explicit Shop(const QString& name)
      : path(storePath(name)),
        store(LocalStore::open(path)),
        sales(store->collection(QStringLiteral("sales"))),
        products(store->collection(QStringLiteral("products"))) {
    products.putNow(QStringLiteral("p1"), QJsonObject{{QStringLiteral("currentStock"), 10}});
  }

  // Only collects the two writes; the file changes when the caller commits. The sale comes first
  // and the stock second, an order the failing-write test relies on.
  LocalStore::Transaction sell() {
    LocalStore::Transaction tx = store->transaction();
    tx.put(sales, QStringLiteral("sale-1"), QJsonObject{{QStringLiteral("total"), 450.0}});
    tx.put(products, QStringLiteral("p1"), QJsonObject{{QStringLiteral("currentStock"), 9}});
    return tx;
  }

  // What another connection reads from the file: the sales and the stock of p1.
  [[nodiscard]] std::pair<int, double> onDisk() const {
    // A second store has no share in the first one's memory, so it shows what was really
    // committed.
    auto other = LocalStore::open(path);
    return {other->collection(QStringLiteral("sales")).length(),
            stockOf(other->collection(QStringLiteral("products")))};
  }

  // The initialisers run in the order of these declarations: the store needs the path, and the two
  // references need the store.
  QString path;
  std::unique_ptr<LocalStore> store;
  // Both references point into `store`, which owns the collections, so they must not be used after
  // it is gone.
  LocalCollection& sales;
  LocalCollection& products;
};

// Commits, then reports what the resumed coroutine sees: sales and stock of p1.
QCoro::Task<std::pair<int, double>> commitAndLook(LocalStore::Transaction tx, const Shop* shop) {
  // `tx` is taken by value so that the coroutine frame owns it while suspended. A reference to the
  // temporary from sell() would dangle as soon as the calling statement ended.
  co_await tx.commit();
  // Read directly after resumption, with no further waiting, to show that memory is up to date by
  // the time an awaiter continues.
  const std::pair<int, double> seen(shop->sales.length(), stockOf(shop->products));
  co_return seen;
}

// Follows one commit through its stages: under way with nothing visible, then applied to both
// collections, then announced, then readable from the file.
TEST(LocalStoreTransaction, ASaleAndItsStockChangeReachFileMemoryAndListenersTogether) {
  Shop shop(QStringLiteral("tx-commit"));
  // Each notice records what a listener sees of both collections.
  QStringList seen;
  // Each collection has its own signal, but both handlers read both collections, so a notice sent
  // between the two updates would give itself away.
  for (LocalCollection* box : {&shop.sales, &shop.products}) {
    QObject::connect(box, &LocalCollection::changed, [&seen, &shop, box](const LocalStoreEvent& e) {
      seen << QStringLiteral("%1 %2: sales %3, stock %4")
                  .arg(box->name(), e.keys.join(QLatin1Char(',')))
                  .arg(shop.sales.length())
                  .arg(stockOf(shop.products));
    });
  }
  // Taken after the opening stock was put, so that the difference below counts the sale alone.
  const qint64 commits = shop.store->commitCount();

  // A QCoro task starts running when it is called, so the commit is already under way here. Its
  // outcome is not seen until waitFor below runs the event loop.
  QCoro::Task<std::pair<int, double>> commit = commitAndLook(shop.sell(), &shop);
  // Still in flight: neither memory nor listeners have anything yet.
  EXPECT_TRUE(seen.isEmpty());
  EXPECT_TRUE(shop.sales.isEmpty());
  EXPECT_EQ(stockOf(shop.products), 10);
  EXPECT_EQ(QCoro::waitFor(std::move(commit)), (std::pair<int, double>{1, 9}));

  // The first notice already shows stock 9. Had the sales been announced before the products were
  // updated, it would read "sales 1, stock 10".
  EXPECT_EQ(seen, (QStringList{QStringLiteral("sales sale-1: sales 1, stock 9"),
                               QStringLiteral("products p1: sales 1, stock 9")}));
  // Two writes in two collections, yet a single commit.
  EXPECT_EQ(shop.store->commitCount() - commits, 1);
  EXPECT_EQ(shop.onDisk(), (std::pair<int, double>{1, 9}));
}

TEST(LocalStoreTransaction, AFailingSecondWriteLeavesBothCollectionsAsTheyWere) {
  // The awaited and the blocking commit each get a fresh shop, as both must undo and report the
  // failure in the same way.
  for (const bool awaited : {true, false}) {
    SCOPED_TRACE(awaited ? "commit" : "commitNow");
    Shop shop(QStringLiteral("tx-fail-%1").arg(awaited));
    {
      // The file refuses the stock change (the second write) as a full disk would.
      sqlite3* db = nullptr;
      // The trigger is added through a separate SQLite connection. It becomes part of the file's
      // schema, so the store's own connection obeys it as well. The products collection lives in
      // the table c_products.
      ASSERT_EQ(sqlite3_open(shop.path.toUtf8().constData(), &db), SQLITE_OK);
      ASSERT_EQ(sqlite3_exec(db,
                             "CREATE TRIGGER refuse BEFORE INSERT ON c_products WHEN NEW.key = 'p1' "
                             "BEGIN SELECT RAISE(ABORT, 'no room for p1'); END",
                             nullptr, nullptr, nullptr),
                SQLITE_OK);
      sqlite3_close(db);
    }
    int notices = 0;
    QObject::connect(&shop.sales, &LocalCollection::changed, [&notices] { ++notices; });
    QObject::connect(&shop.products, &LocalCollection::changed, [&notices] { ++notices; });

    try {
      if (awaited) {
        tasktest::awaitTask(shop.sell().commit());
      } else {
        shop.sell().commitNow();
      }
      // Reached only when no exception came; without it a silent failure to report the error would
      // pass.
      ADD_FAILURE() << "the refused write was reported as written";
    } catch (const LocalStoreException& e) {
      // The text given to RAISE must arrive in the exception, so a caller learns the database's
      // own reason.
      EXPECT_TRUE(e.message().contains(QStringLiteral("no room for p1"))) << e.message().toStdString();
    }
    EXPECT_EQ(notices, 0);
    EXPECT_TRUE(shop.sales.isEmpty());
    EXPECT_EQ(stockOf(shop.products), 10);
    // The sale was the first write and met no trigger; that it is missing shows the rollback
    // covers writes made before the failing one.
    EXPECT_EQ(shop.onDisk(), (std::pair<int, double>{0, 10}));

    // The store goes on working, in the collection whose write was refused too.
    QCoro::waitFor(shop.sales.put(QStringLiteral("sale-2"), QJsonObject{}));
    EXPECT_EQ(shop.onDisk().first, 1);
    // The trigger refuses only p1, so p2 goes through. This shows that the failed transaction left
    // nothing open that would block later writes.
    shop.products.putNow(QStringLiteral("p2"), QJsonObject{{QStringLiteral("currentStock"), 4}});
    EXPECT_EQ(LocalStore::open(shop.path)->collection(QStringLiteral("products")).keys(),
              (QStringList{QStringLiteral("p1"), QStringLiteral("p2")}));
  }
}

// A transaction is a list of intentions until it is committed. Dropping it must have no effect,
// moving it must hand the list over, and committing it must use it up.
TEST(LocalStoreTransaction, OnlyACommitWritesAndOnlyOnce) {
  Shop shop(QStringLiteral("tx-drop"));
  int notices = 0;
  QObject::connect(&shop.sales, &LocalCollection::changed, [&notices] { ++notices; });
  QObject::connect(&shop.products, &LocalCollection::changed, [&notices] { ++notices; });
  const qint64 commits = shop.store->commitCount();

  { LocalStore::Transaction dropped = shop.sell(); }
  QCoreApplication::processEvents();
  // Pending events were processed just before, so a notice queued by the dropped transaction would
  // have had its chance to arrive.
  EXPECT_EQ(notices, 0);
  EXPECT_TRUE(shop.sales.isEmpty());
  EXPECT_EQ(stockOf(shop.products), 10);
  EXPECT_EQ(shop.onDisk(), (std::pair<int, double>{0, 10}));
  EXPECT_EQ(shop.store->commitCount(), commits);

  // Moved, the writes go with it; the moved-from and a committed one refuse more.
  LocalStore::Transaction first = shop.sell();
  // `second` now owns the two writes. If `first` could still commit, the same sale might be
  // written twice.
  LocalStore::Transaction second = std::move(first);
  EXPECT_THROW(first.commitNow(), std::logic_error);
  second.commitNow();
  // One notice for each collection touched; the refused commit of `first` added none.
  EXPECT_EQ(notices, 2);
  EXPECT_THROW(second.commitNow(), std::logic_error);
  EXPECT_THROW(second.put(shop.sales, QStringLiteral("late"), 1), std::logic_error);
  EXPECT_EQ(shop.onDisk(), (std::pair<int, double>{1, 9}));

  // A collection of another store cannot join.
  auto other = LocalStore::open(storePath(QStringLiteral("tx-other")));
  // The transaction belongs to one store's file and could not cover another file in the same
  // commit. The refusal comes from put() itself, before a commit is attempted.
  EXPECT_THROW(shop.store->transaction().put(other->collection(QStringLiteral("sales")), QStringLiteral("x"), 1),
               std::invalid_argument);
}

// Two awaited writes are started and left pending, then a blocking one overtakes their tasks.
// Memory and notices must still follow the starting order, or the older value 1 or 2 would end up
// on top of 3.
TEST(LocalStore, WritesInFlightReachMemoryInTheOrderTheyWereStarted) {
  const QString path = storePath(QStringLiteral("order-in-flight"));
  auto store = LocalStore::open(path);
  LocalCollection& box = store->collection(QStringLiteral("c"));
  QList<LocalStoreEvent::Kind> kinds;
  QObject::connect(&box, &LocalCollection::changed, [&kinds](const LocalStoreEvent& e) { kinds << e.kind; });

  QCoro::Task<> first = box.put(QStringLiteral("k"), 1);
  QCoro::Task<> second = box.putAll({{QStringLiteral("k"), 2}, {QStringLiteral("m"), 1}});
  EXPECT_FALSE(box.containsKey(QStringLiteral("k")));  // not committed yet
  // A write that waits for the worker takes the earlier ones into memory first.
  box.putNow(QStringLiteral("k"), 3);
  // The blocking put wrote last and so wins, although neither earlier task has been awaited yet.
  EXPECT_EQ(box.get(QStringLiteral("k")), QJsonValue(3));
  EXPECT_EQ(kinds, (QList<LocalStoreEvent::Kind>{LocalStoreEvent::Kind::put, LocalStoreEvent::Kind::putAll,
                                                 LocalStoreEvent::Kind::put}));
  // Awaiting the earlier tasks now only collects their completion. Their writes are already in
  // memory and must not be applied again, hence still 3 notices and the value 3 below.
  QCoro::waitFor(std::move(first));
  QCoro::waitFor(std::move(second));
  EXPECT_EQ(box.get(QStringLiteral("k")), QJsonValue(3));
  EXPECT_EQ(kinds.size(), 3);
  EXPECT_EQ(LocalStore::open(path)->collection(QStringLiteral("c")).get(QStringLiteral("k")), QJsonValue(3));
}

// Runs one mixed transaction over a prepared collection and requires memory and file to agree, for
// each pairing of size and storage mode.
TEST(LocalStore, MemoryMatchesTheFileAfterSmallAndLargeMixedWrites) {
  // Below and above the size from which a putAll reaches memory as a whole map;
  // values held in memory, or kept in the file and read by key.
  struct Case {
    int count;
    bool keptInFile;
  };
  for (const Case& c : {Case{100, false}, Case{6000, false}, Case{100, true}, Case{6000, true}}) {
    const int count = c.count;
    const bool keptInFile = c.keptInFile;
    SCOPED_TRACE(count);
    SCOPED_TRACE(keptInFile);
    const QString path = storePath(QStringLiteral("mixed-%1-%2").arg(count).arg(keptInFile));
    auto store = LocalStore::open(path);
    LocalCollection& box = store->collection(QStringLiteral("c"), keptInFile);
    EXPECT_EQ(box.isKeptInFile(), keptInFile);
    LocalCollection& other = store->collection(QStringLiteral("other"));
    // Earlier small writes, partly beyond the keys the large one rewrites.
    LocalStoreEntries old;
    // Counts the old keys that the large write does not touch. For count 100 the loop ends at 198,
    // and those from 102 to 198 give 33; for 6000 there are 2000.
    int oldBeyond = 0;
    for (int i = 0; i < 2 * count; i += 3) {
      old.emplace_back(key(i), QStringLiteral("old"));
      if (i >= count) ++oldBeyond;
    }
    // Written in slices of at most 500, so the preparation stays on the path for small writes.
    // Count 100 makes 67 entries in one slice, 6000 makes 4000 entries in eight.
    for (std::size_t i = 0; i < old.size(); i += 500) {
      box.putAllNow(LocalStoreEntries(old.begin() + static_cast<std::ptrdiff_t>(i),
                                      old.begin() + static_cast<std::ptrdiff_t>(std::min(i + 500, old.size()))));
    }
    other.putNow(QStringLiteral("x"), 1);

    // Unsorted, with a key given twice (the later wins), between a put before
    // and a put and a remove after it, and writes to another collection.
    LocalStoreEntries all;
    // Descending on purpose: the store has to sort the entries itself and may not rely on the
    // caller's order.
    for (int i = count - 1; i >= 0; --i) all.emplace_back(key(i), i);
    all.emplace_back(key(5), QStringLiteral("again"));
    LocalStore::Transaction tx = store->transaction();
    // The steps must take effect in the order given. putAll overwrites "before" with 1, the later
    // put and remove change what putAll wrote, and clear removes x but not the y put after it.
    tx.put(box, key(1), QStringLiteral("before"))
        .clear(other)
        .putAll(box, std::move(all))
        .put(box, key(7), QStringLiteral("after"))
        .remove(box, key(9))
        .put(other, QStringLiteral("y"), 2);
    QCoro::waitFor(tx.commit());

    // The keys below count are all present except key(9), plus the old ones beyond: 100 + 33 - 1 =
    // 132, or 6000 + 2000 - 1 = 7999.
    EXPECT_EQ(box.length(), count + oldBeyond - 1);
    EXPECT_EQ(box.get(key(1)), QJsonValue(1));
    // The first multiple of 3 that is not below count: 102 for 100, since 102 / 3 * 3 = 102, and
    // 6000 for 6000. It was written only in the preparation, so it must still say "old".
    EXPECT_EQ(box.get(key((count + 2) / 3 * 3)), QJsonValue(QStringLiteral("old")));
    EXPECT_EQ(box.get(key(5)), QJsonValue(QStringLiteral("again")));
    EXPECT_EQ(box.get(key(7)), QJsonValue(QStringLiteral("after")));
    EXPECT_FALSE(box.containsKey(key(9)));
    EXPECT_EQ(other.keys(), QStringList{QStringLiteral("y")});
    auto reopened = LocalStore::open(path);
    // Reopened without asking for file-kept values, so in the file-kept cases this also compares
    // the two ways of holding the same content.
    EXPECT_TRUE(reopened->collection(QStringLiteral("c")).entries() == box.entries());
    EXPECT_TRUE(reopened->collection(QStringLiteral("other")).entries() == other.entries());
    // Length, entries and values are separate calls and must agree, also when the values are read
    // from the file.
    EXPECT_EQ(static_cast<int>(box.entries().size()), box.length());
    EXPECT_EQ(box.values().size(), box.length());

    // Later small writes land on the map the large one left.
    QCoro::waitFor(box.put(key(2), QStringLiteral("later")));
    // key(2) already existed, so the put replaces its value and the length stays the same.
    EXPECT_EQ(box.length(), count + oldBeyond - 1);
    EXPECT_TRUE(LocalStore::open(path)->collection(QStringLiteral("c"), keptInFile).entries() == box.entries());
  }
}

// Each write's notice carries the values it wrote, in key order with the later
// of two equal keys last; a walk over a collection stops where its visitor says.
TEST(LocalStore, NoticesCarryTheWrittenValuesAndAWalkStopsWhenAsked) {
  for (const bool keptInFile : {false, true}) {
    SCOPED_TRACE(keptInFile);
    auto store = LocalStore::open(storePath(QStringLiteral("notice-values-%1").arg(keptInFile)));
    LocalCollection& box = store->collection(QStringLiteral("c"), keptInFile);
    // The event offers its values through a pointer, so the handler copies them while the notice
    // is being delivered.
    QList<LocalStoreEntries> carried;
    QList<bool> withValues;
    QObject::connect(&box, &LocalCollection::changed, [&](const LocalStoreEvent& e) {
      withValues << (e.values != nullptr);
      if (e.values) carried << *e.values;
    });
    QCoro::waitFor(box.put(QStringLiteral("a"), 1));
    // Given as c, b, c. Sorting must keep the two c entries in their given order, 3 before 4, or a
    // listener applying them one by one would end with the wrong value.
    QCoro::waitFor(box.putAll({{QStringLiteral("c"), 3}, {QStringLiteral("b"), 2}, {QStringLiteral("c"), 4}}));
    QCoro::waitFor(box.remove(QStringLiteral("a")));
    // A remove has no written values, so its event carries a null pointer, which listeners must
    // check for.
    EXPECT_EQ(withValues, (QList<bool>{true, true, false}));
    ASSERT_EQ(carried.size(), 2);
    EXPECT_TRUE(carried[0] == (LocalStoreEntries{{QStringLiteral("a"), 1}}));
    EXPECT_TRUE(carried[1] ==
                (LocalStoreEntries{{QStringLiteral("b"), 2}, {QStringLiteral("c"), 3}, {QStringLiteral("c"), 4}}));
    EXPECT_EQ(box.get(QStringLiteral("c")), QJsonValue(4));

    QStringList visited;
    box.forEach([&visited](const QString& key, const QJsonValue&) {
      visited << key;
      return false;
    });
    // Key a was removed above, so b comes first; returning false there keeps the visitor from
    // seeing c.
    EXPECT_EQ(visited, QStringList{QStringLiteral("b")});
  }
}

// An opening in the background: the store is not open until the worker has read
// the file, collection() waits for it, and a file that is no store fails every
// wait with the same error.
TEST(LocalStore, AnOpeningInTheBackgroundIsAwaitedOrWaitedFor) {
  const QString path = storePath(QStringLiteral("background"));
  LocalStore::open(path)->collection(QStringLiteral("c"), true).putNow(QStringLiteral("k"), QStringLiteral("v"));

  // Holds the worker back until the test lets go. The check that the store is not yet open
  // therefore does not depend on timing.
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  LocalStoreLayout layout;
  layout.collections = QStringList{QStringLiteral("c")};
  layout.keptInFile = QStringList{QStringLiteral("c")};
  // Blocks until release.set_value(). The shared future is captured by value, so the hook has its
  // own handle on the promise's state.
  layout.beforeOpen = [released] { released.wait(); };
  auto store = LocalStore::openInBackground(path, std::move(layout));
  QCoreApplication::processEvents();
  EXPECT_FALSE(store->isOpen());
  release.set_value();
  QCoro::waitFor(store->opened());
  EXPECT_TRUE(store->isOpen());
  // collection() is called without the flag here, so the mode comes from the layout given at the
  // opening.
  EXPECT_TRUE(store->collection(QStringLiteral("c")).isKeptInFile());
  EXPECT_EQ(store->collection(QStringLiteral("c")).get(QStringLiteral("k")), QJsonValue(QStringLiteral("v")));

  // Waited for without an event loop.
  LocalStoreLayout again;
  again.collections = QStringList{QStringLiteral("c")};
  auto waited = LocalStore::openInBackground(path, std::move(again));
  // collection() blocks until the worker has finished, so a caller without a running event loop
  // can use the store straight away.
  EXPECT_EQ(waited->collection(QStringLiteral("c")).keys(), QStringList{QStringLiteral("k")});
  EXPECT_TRUE(waited->isOpen());

  const QString garbage = storePath(QStringLiteral("background-garbage"));
  {
    QFile f(garbage);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Filled with one repeated letter, so it lacks the header an SQLite file starts with.
    f.write(QByteArray(8192, 'Z'));
  }
  LocalStoreLayout failing;
  failing.collections = QStringList{QStringLiteral("c")};
  auto broken = LocalStore::openInBackground(garbage, std::move(failing));
  // tasktest::run hands the error back in its result, which lets the test look at its type without
  // a try block.
  const auto result = tasktest::run(broken->opened());
  EXPECT_TRUE(tasktest::errorAs<LocalStoreException>(result.error).has_value());
  EXPECT_FALSE(broken->isOpen());
  // The failure is kept, not used up by the first wait: the awaited opening, waitUntilOpen() and
  // collection() each report it.
  EXPECT_THROW(broken->waitUntilOpen(), LocalStoreException);
  EXPECT_THROW(broken->collection(QStringLiteral("c")), LocalStoreException);
}

// Syncing once per commit is the costly part of a durable write, so a bulk write must not turn
// into one commit per record.
TEST(LocalStore, PutAllOfTenThousandIsOneTransaction) {
  auto store = LocalStore::open(storePath(QStringLiteral("one-tx")));
  LocalCollection& box = store->collection(QStringLiteral("products"));
  LocalStoreEntries entries;
  for (int i = 0; i < 10000; ++i) entries.emplace_back(key(i), QJsonObject{{QStringLiteral("i"), i}});
  const qint64 before = store->commitCount();
  QCoro::waitFor(box.putAll(entries));
  EXPECT_EQ(store->commitCount() - before, 1);
  EXPECT_EQ(box.length(), 10000);

  // One put, one remove and one clear are one commit each.
  QCoro::waitFor(box.put(QStringLiteral("x"), 1));
  QCoro::waitFor(box.remove(QStringLiteral("x")));
  QCoro::waitFor(box.clear());
  // putAll, put, remove and clear together: four commits since `before`, whatever the number of
  // records.
  EXPECT_EQ(store->commitCount() - before, 4);
}

// The order in memory while writing and the order after loading from the file must be the same, so
// the keys are checked both before and after reopening.
TEST(LocalStore, KeysAndValuesComeInAscendingKeyOrderAlsoAfterReopen) {
  const QString path = storePath(QStringLiteral("order"));
  // Keys of one, two, three and four bytes of UTF-8 in the file.
  const QStringList written{QStringLiteral("b"),      QStringLiteral("a"),          QStringLiteral("B"),
                            QStringLiteral("10"),     QStringLiteral("9"),          QStringLiteral("aa"),
                            QStringLiteral("\u00e9"), QStringLiteral("\U0001F600"), QStringLiteral("\u0d85")};
  // Plain code order, with no regard to language or letter case: "10" comes before "9" because '1'
  // is less than '9', and "B" before "a" because capitals have lower codes.
  const QStringList ascending{QStringLiteral("10"),     QStringLiteral("9"),      QStringLiteral("B"),
                              QStringLiteral("a"),      QStringLiteral("aa"),     QStringLiteral("b"),
                              QStringLiteral("\u00e9"), QStringLiteral("\u0d85"), QStringLiteral("\U0001F600")};
  {
    auto store = LocalStore::open(path);
    LocalCollection& box = store->collection(QStringLiteral("c"));
    for (const QString& k : written) QCoro::waitFor(box.put(k, k + QStringLiteral("-v")));
    EXPECT_EQ(box.keys(), ascending);
  }
  auto store = LocalStore::open(path);
  LocalCollection& box = store->collection(QStringLiteral("c"));
  EXPECT_EQ(box.keys(), ascending);
  // Values carry no keys, so each was stored as its key plus "-v"; a value out of step with its
  // key shows up in the comparison.
  QStringList values;
  for (const QJsonValue& v : box.values()) values << v.toString();
  QStringList expected;
  for (const QString& k : ascending) expected << k + QStringLiteral("-v");
  EXPECT_EQ(values, expected);
}

TEST(LocalStore, EveryJsonKindRoundTripsThroughTheFile) {
  const QString path = storePath(QStringLiteral("kinds"));
  const QJsonObject map{{QStringLiteral("name"), QStringLiteral("Tea \"Special\"")},
                        {QStringLiteral("price"), 12.5},
                        {QStringLiteral("tags"), QJsonArray{1, QStringLiteral("two"), QJsonValue()}}};
  // One case per JSON kind, with quotes inside text and letters outside ASCII. They are read from
  // a reopened store, so they have passed through encoding and decoding.
  const std::vector<std::pair<QString, QJsonValue>> cases{
      {QStringLiteral("map"), map},
      {QStringLiteral("list"), QJsonArray{QStringLiteral("p1"), QStringLiteral("p2")}},
      {QStringLiteral("text"), QStringLiteral("POS-00042")},
      {QStringLiteral("emptyText"), QString()},
      {QStringLiteral("number"), -3.25},
      {QStringLiteral("bool"), true},
      {QStringLiteral("none"), QJsonValue()},
      {QStringLiteral("sinhala"), QStringLiteral("\u0d85\u0dc0\u0dbd\u0d82\u0d9c\u0dd4")}};
  {
    auto store = LocalStore::open(path);
    LocalCollection& box = store->collection(QStringLiteral("c"));
    for (const auto& [k, v] : cases) QCoro::waitFor(box.put(k, v));
  }
  auto store = LocalStore::open(path);
  LocalCollection& box = store->collection(QStringLiteral("c"));
  for (const auto& [k, v] : cases) {
    const auto got = box.get(k);
    // A stored null is a present value and gives a filled optional, whereas an absent key gives an
    // empty one. Comparing values alone would blur the two.
    ASSERT_TRUE(got.has_value()) << k.toStdString();
    EXPECT_EQ(*got, v) << k.toStdString();
  }
  EXPECT_FALSE(box.get(QStringLiteral("absent")).has_value());
  EXPECT_FALSE(box.containsKey(QStringLiteral("absent")));
}

// A few members of a stored object read alone give what the whole decoded
// object holds under those names, whatever surrounds them.
TEST(LocalStore, DecodeMembersReadsTheNamedMembersAsTheWholeDecodeWould) {
  const QList<QByteArray> names{"name", "code", "n"};
  // Chosen to mislead a scanner that skips over text: a nested "name" that must not count,
  // brackets and quotes inside strings, loose spaces, a key spelled with an escape, and an object
  // with none of the names.
  const QByteArray cases[] = {
      R"({"name":"Tea","code":"4790"})",
      R"({"batches":[{"name":"inner","x":"}]\"{"}],"name":"Te\"a \\ \u0dc1","code":4790001,"rest":{"a":[1,{"b":null}]}})",
      R"(  { "n" : true , "skip" : "a,b}" , "code" : null , "name" : "last"  } )",
      R"({"na\u006de":"escaped key","code":"x"})",
      R"({})",
      LocalStore::encode(
          QJsonObject{{"name", QString::fromUtf8("\u0d85 \"q\" \\")}, {"code", -3.5}, {"other", QJsonArray{1, 2}}}),
  };
  for (const QByteArray& text : cases) {
    SCOPED_TRACE(text.toStdString());
    const QJsonObject whole = LocalStore::decode(text).toObject();
    QJsonObject expected;
    for (const QByteArray& name : names) {
      // A name that is absent must stay absent in the result, while one stored as null must appear
      // as null. The third case has such a "code".
      if (whole.contains(QString::fromLatin1(name)))
        expected.insert(QString::fromLatin1(name), whole.value(QString::fromLatin1(name)));
    }
    const std::optional<QJsonObject> got = LocalStore::decodeMembers(text, names);
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(*got, expected);
  }
  // Valid JSON that is not an object gives an empty optional; text that breaks off in the middle
  // throws. Callers can thus tell the wrong kind from damage.
  EXPECT_FALSE(LocalStore::decodeMembers("[1,2]", names).has_value());
  EXPECT_FALSE(LocalStore::decodeMembers("\"text\"", names).has_value());
  EXPECT_THROW(LocalStore::decodeMembers(R"({"name":"cut)", names), LocalStoreException);
}

TEST(LocalStore, ChangeSignalReportsEachWriteOnce) {
  auto store = LocalStore::open(storePath(QStringLiteral("stream")));
  LocalCollection& box = store->collection(QStringLiteral("c"));
  QList<LocalStoreEvent> events;
  QObject::connect(&box, &LocalCollection::changed, [&events](const LocalStoreEvent& e) { events.append(e); });

  QCoro::waitFor(box.put(QStringLiteral("a"), 1));
  QCoro::waitFor(box.putAll({{QStringLiteral("b"), 2}, {QStringLiteral("c"), 3}, {QStringLiteral("d"), 4}}));
  QCoro::waitFor(box.remove(QStringLiteral("b")));
  QCoro::waitFor(box.clear());

  // Four writes make four events: the putAll of three records counts once and lists its three
  // keys.
  ASSERT_EQ(events.size(), 4);
  EXPECT_EQ(events[0].kind, LocalStoreEvent::Kind::put);
  EXPECT_EQ(events[0].keys, QStringList{QStringLiteral("a")});
  EXPECT_EQ(events[1].kind, LocalStoreEvent::Kind::putAll);
  EXPECT_EQ(events[1].keys, (QStringList{QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")}));
  EXPECT_EQ(events[2].kind, LocalStoreEvent::Kind::remove);
  EXPECT_EQ(events[3].kind, LocalStoreEvent::Kind::clear);
  EXPECT_TRUE(box.isEmpty());

  // A listener that reads the collection sees the write already applied.
  int seenLength = -1;
  // Connected only now, so it sees the next put alone. The collection was cleared before, so a
  // length of 1 means that the put was applied before the notice.
  QObject::connect(&box, &LocalCollection::changed, [&] { seenLength = box.length(); });
  QCoro::waitFor(box.put(QStringLiteral("z"), 9));
  EXPECT_EQ(seenLength, 1);
}

// Covers a foreign file, a folder, a damaged page and an undecodable value. Each must end in
// LocalStoreException, and the foreign and damaged files must keep their bytes for a later rescue.
TEST(LocalStore, UnopenableAndDamagedFilesAreReportedAndLeftAlone) {
  // A file that is no store at all.
  const QString garbage = storePath(QStringLiteral("garbage"));
  {
    QFile f(garbage);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(8192, 'Z'));
  }
  EXPECT_THROW(LocalStore::open(garbage), LocalStoreException);
  EXPECT_EQ(testenv::readFile(garbage), QByteArray(8192, 'Z'));

  // A path that is a folder.
  EXPECT_THROW(LocalStore::open(testenv::makeDir(QStringLiteral("a-folder"))), LocalStoreException);

  // A real store with one page overwritten.
  const QString damaged = storePath(QStringLiteral("damaged"));
  {
    auto store = LocalStore::open(damaged);
    LocalStoreEntries entries;
    // 2000 values of over 100 characters take more than 200000 bytes, comfortably past the 81920
    // that the size check below asks for.
    for (int i = 0; i < 2000; ++i) entries.emplace_back(key(i), QJsonObject{{QStringLiteral("n"), QString(100, 'n')}});
    store->collection(QStringLiteral("c")).putAllNow(entries);
  }
  {
    // Fold the write-ahead log into the main file, then damage a page in the middle.
    sqlite3* db = nullptr;
    // The store was closed by the end of its scope. Without the checkpoint, recent pages could
    // still sit in the log, and overwriting the main file might damage nothing that is read.
    ASSERT_EQ(sqlite3_open(damaged.toUtf8().constData(), &db), SQLITE_OK);
    sqlite3_exec(db, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    QFile f(damaged);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_GT(f.size(), 20 * 4096);
    // Byte 40960, well past the header at the start of the file, so the file is still recognised
    // as SQLite and the damage lies deeper.
    f.seek(10 * 4096);
    f.write(QByteArray(4096, '\x5a'));
  }
  const QByteArray damagedBytes = testenv::readFile(damaged);
  try {
    auto store = LocalStore::open(damaged);
    // The damage may be noticed while opening or only while reading the collection, so both calls
    // stand inside the try.
    store->collection(QStringLiteral("c"));
    ADD_FAILURE() << "a damaged store opened without an error";
  } catch (const LocalStoreException& e) {
    EXPECT_FALSE(e.message().isEmpty());
  }
  EXPECT_EQ(testenv::readFile(damaged), damagedBytes);

  // A row whose value is not JSON.
  const QString badValue = storePath(QStringLiteral("bad-value"));
  {
    auto store = LocalStore::open(badValue);
    store->collection(QStringLiteral("c")).putNow(QStringLiteral("a"), 1);
  }
  {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(badValue.toUtf8().constData(), &db), SQLITE_OK);
    // The table c_c holds the collection c. SQLite accepts the text as it is, so only the store's
    // decoder can notice it.
    ASSERT_EQ(sqlite3_exec(db, "UPDATE c_c SET value = '{not json'", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
  }
  auto store = LocalStore::open(badValue);
  // Opening succeeded, as the file itself is sound; the bad value is found when the collection is
  // loaded.
  EXPECT_THROW(store->collection(QStringLiteral("c")), LocalStoreException);
}

}  // namespace

// A refill: the collection's content becomes exactly the new entries, with one
// notice; a refill the file refuses keeps the old content in file and memory.
TEST(LocalStoreTransaction, ReplaceAllSwapsTheWholeCollectionOrNothing) {
  // A small and a large refill, since large writes may reach memory in another way than small
  // ones.
  for (const int count : {3, 6000}) {
    SCOPED_TRACE(count);
    const QString path = storePath(QStringLiteral("replace-%1").arg(count));
    auto store = LocalStore::open(path);
    LocalCollection& box = store->collection(QStringLiteral("c"));
    // Two keys that must vanish and one, key(0), that the refill writes again with a new value, to
    // tell replacing from merging.
    box.putAllNow({{QStringLiteral("old1"), 1}, {QStringLiteral("old2"), 2}, {key(0), QStringLiteral("stale")}});
    QList<LocalStoreEvent> events;
    QObject::connect(&box, &LocalCollection::changed, [&events](const LocalStoreEvent& e) { events.append(e); });

    LocalStoreEntries fresh;
    for (int i = count - 1; i >= 0; --i) fresh.emplace_back(key(i), i);
    QCoro::waitFor(store->transaction().replaceAll(box, std::move(fresh)).commit());
    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(events.front().kind, LocalStoreEvent::Kind::replaceAll);
    EXPECT_EQ(box.length(), count);
    EXPECT_FALSE(box.containsKey(QStringLiteral("old1")));
    EXPECT_EQ(box.get(key(0)), QJsonValue(0));
    EXPECT_TRUE(LocalStore::open(path)->collection(QStringLiteral("c")).entries() == box.entries());

    // The file refuses one of the new records: nothing of the refill happens.
    {
      sqlite3* db = nullptr;
      ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
      // Refuses only the key "new", so a refill fails after its old content was to be given up,
      // which is the moment a partial result would show.
      ASSERT_EQ(sqlite3_exec(db,
                             "CREATE TRIGGER refuse BEFORE INSERT ON c_c WHEN NEW.key = 'new' "
                             "BEGIN SELECT RAISE(ABORT, 'disk full'); END",
                             nullptr, nullptr, nullptr),
                SQLITE_OK);
      sqlite3_close(db);
    }
    const auto before = box.entries();
    const auto failed = tasktest::run(
        store->transaction().replaceAll(box, {{QStringLiteral("a"), 1}, {QStringLiteral("new"), 2}}).commit());
    EXPECT_TRUE(tasktest::errorAs<LocalStoreException>(failed.error));
    // Still the one event of the successful refill: a failed one is not announced.
    EXPECT_EQ(events.size(), 1);
    EXPECT_TRUE(box.entries() == before);
    EXPECT_TRUE(LocalStore::open(path)->collection(QStringLiteral("c")).entries() == before);
  }
}

// A refill written part by part stays out of sight until it is put in place in
// one commit; a part that fails, or a refill never put in place, leaves the
// collection as it was, and the next refill starts clean.
TEST(LocalStoreRefill, PartsBecomeTheContentOnlyWhenPutInPlace) {
  const QString path = storePath(QStringLiteral("refill"));
  auto store = LocalStore::open(path);
  LocalCollection& box = store->collection(QStringLiteral("p"), /*keptInFile=*/true);
  LocalCollection& meta = store->collection(QStringLiteral("m"));
  box.putAllNow({{QStringLiteral("old1"), 1}, {QStringLiteral("old2"), 2}});
  QList<LocalStoreEvent> events;
  QObject::connect(&box, &LocalCollection::changed, [&events](const LocalStoreEvent& e) { events.append(e); });
  // Builds the function that write() calls to obtain one part. The values are copied into a vector
  // because the array behind an initializer_list lives only as long as the call.
  const auto part = [](std::initializer_list<std::pair<const char*, int>> values) {
    return [values = std::vector<std::pair<const char*, int>>(values)] {
      LocalStoreEncodedEntries out;
      for (const auto& [k, v] : values) out.emplace_back(QString::fromLatin1(k), LocalStore::encode(v));
      return out;
    };
  };

  {
    // Abandoned after a failing part: nothing of it is seen, now or later.
    LocalStore::Refill dropped = store->refill(box);
    // This part is written successfully before the next one fails, so "stale" exists somewhere in
    // the file and must not turn up in the following refill.
    QCoro::waitFor(dropped.write(part({{"stale", 9}})));
    const auto failed = tasktest::run(
        dropped.write([]() -> LocalStoreEncodedEntries { throw std::runtime_error("a page could not be read"); }));
    EXPECT_TRUE(failed.error);
  }
  LocalStore::Refill refill = store->refill(box);
  QCoro::waitFor(refill.write(part({{"b", 2}, {"a", 1}})));
  // Key b occurs in both parts, and the later part wins: 3, not 2.
  QCoro::waitFor(refill.write(part({{"b", 3}, {"c", 4}})));
  EXPECT_EQ(box.keys(), (QStringList{"old1", "old2"}));
  EXPECT_EQ(box.get(QStringLiteral("old1")), QJsonValue(1));
  EXPECT_TRUE(events.isEmpty());

  // The refill is moved into the transaction and commits together with a put to another
  // collection, so a note about the refill cannot disagree with the content.
  QCoro::waitFor(store->transaction().replaceWith(std::move(refill)).put(meta, QStringLiteral("n"), 3).commit());
  ASSERT_EQ(events.size(), 1);
  EXPECT_EQ(events.front().kind, LocalStoreEvent::Kind::replaceAll);
  // The keys are those of both parts merged and sorted, with b once and without "stale" from the
  // abandoned refill.
  EXPECT_EQ(events.front().keys, (QStringList{"a", "b", "c"}));
  // A refill's event names the keys but carries no values; listeners have to read them from the
  // collection.
  EXPECT_EQ(events.front().values, nullptr);
  EXPECT_EQ(box.keys(), (QStringList{"a", "b", "c"}));
  EXPECT_EQ(box.get(QStringLiteral("b")), QJsonValue(3));
  EXPECT_FALSE(box.get(QStringLiteral("old1")));
  // Later writes go to the new content, and a reopened file holds it.
  box.putNow(QStringLiteral("d"), 5);
  const auto reopened = LocalStore::open(path);
  EXPECT_EQ(reopened->collection(QStringLiteral("p"), true).entries(), box.entries());
  EXPECT_EQ(reopened->collection(QStringLiteral("m")).get(QStringLiteral("n")), QJsonValue(3));

  // The file refuses a part's record: the collection keeps its content.
  {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
    // Parts for the collection p are gathered in the table r_p. The test creates that table itself
    // to hang a trigger on it, which works because the finished refill left none of that name
    // behind.
    ASSERT_EQ(sqlite3_exec(db,
                           "CREATE TABLE r_p (key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL) WITHOUT ROWID;"
                           "CREATE TRIGGER refuse BEFORE INSERT ON r_p WHEN NEW.key = 'x' "
                           "BEGIN SELECT RAISE(ABORT, 'disk full'); END",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
  }
  const auto before = box.entries();
  LocalStore::Refill refused = store->refill(box);
  EXPECT_TRUE(tasktest::errorAs<LocalStoreException>(tasktest::run(refused.write(part({{"x", 1}}))).error));
  // The parts never touch the table of the collection, so there is nothing to restore after a
  // refused one.
  EXPECT_EQ(box.entries(), before);
  // The finished refill and the later put of "d"; the refused part adds no third event.
  EXPECT_EQ(events.size(), 2);
}
