// Child process of the durability tests: writes to a local store, reports on
// standard output when each write has returned, then waits to be killed.
//
//   local_store_writer put <file> <count>     one put per record, "<i>" after each
//   local_store_writer putall <file> <count>  "start", one putAll of all records, "done"
//   local_store_writer tx <file> <count>      "start", one transaction: all records into
//                                             "queue" and a stock change each into "stock", "done"

#include "core/storage/local_store.h"

#include <QJsonObject>
#include <QString>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

void report(const std::string& line) {
  const std::string text = line + "\n";
  if (::write(STDOUT_FILENO, text.data(), text.size()) < 0) std::_Exit(3);
}

QJsonObject record(int i) {
  QJsonObject o;
  o.insert(QStringLiteral("localId"), QStringLiteral("sale-%1").arg(i));
  o.insert(QStringLiteral("total"), 1000.5 + i);
  o.insert(QStringLiteral("note"), QString(200, QLatin1Char('x')));
  return o;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) return 2;
  const std::string mode = argv[1];
  const QString path = QString::fromLocal8Bit(argv[2]);
  const int count = std::atoi(argv[3]);
  try {
    auto store = LocalStore::open(path);
    LocalCollection& box = store->collection(QStringLiteral("queue"));
    if (mode == "put") {
      for (int i = 0; i < count; ++i) {
        box.putNow(QStringLiteral("k%1").arg(i, 5, 10, QLatin1Char('0')), record(i));
        report(std::to_string(i));
      }
    } else if (mode == "putall") {
      LocalStoreEntries entries;
      for (int i = 0; i < count; ++i)
        entries.emplace_back(QStringLiteral("k%1").arg(i, 5, 10, QLatin1Char('0')), record(i));
      report("start");
      box.putAllNow(entries);
      report("done");
    } else if (mode == "tx") {
      LocalCollection& stock = store->collection(QStringLiteral("stock"));
      LocalStoreEntries sales;
      LocalStoreEntries changes;
      for (int i = 0; i < count; ++i) {
        const QString key = QStringLiteral("k%1").arg(i, 5, 10, QLatin1Char('0'));
        sales.emplace_back(key, record(i));
        changes.emplace_back(key, QJsonObject{{QStringLiteral("currentStock"), 250 - i % 40}});
      }
      LocalStore::Transaction tx = store->transaction();
      tx.putAll(box, std::move(sales)).putAll(stock, std::move(changes));
      report("start");
      tx.commitNow();
      report("done");
    } else {
      return 2;
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    report("error");
    return 1;
  }
  for (;;) ::pause();
}
