#pragma once

// The catalogue's scope (the test back end, the stores, a container over them),
// plus small builders of catalogue replies and cached products.

#include "features/pos/data/local/models/pos_product.h"
#include "features/pos/data/local/pos_hive_service.h"

#include "core/storage/local_store.h"
#include "support/task_result.h"
#include "support/test_backend.h"
#include "support/test_env.h"
#include "support/test_scope.h"

#include <QByteArray>
#include <QCoroTask>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <memory>
#include <vector>

namespace products_test {

using tasktest::awaitTask;

struct CatalogueEnv : testscope::StoreScope {
  explicit CatalogueEnv(std::vector<Override> extra = {}) : StoreScope(QStringLiteral("catalogue"), std::move(extra)) {}

  LocalCollection& products() { return hive->productsBox(); }

  // Caches the products under their ids, as the warm-up does.
  void cache(const QList<PosProduct>& items) { testscope::cacheProducts(*hive, items); }

  // Makes every later write of "pos_products" fail, as a broken disk would: the
  // table goes away behind the store's back.
  void breakProductWrites() {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(hive->store().filePath().toUtf8().constData(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "DROP TABLE c_pos_products", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
  }
};

inline PosProduct cached(const QString& id, const QString& name, const QString& plu = {}, const QString& barcode = {}) {
  PosProduct p;
  p.serverId = id;
  p.name = name;
  p.sellingPrice = 100;
  p.trackingMethod = QStringLiteral("QUANTITY");
  p.currentStock = 5;
  if (!plu.isEmpty()) p.pluCode = plu;
  if (!barcode.isEmpty()) p.barcode = barcode;
  return p;
}

inline QJsonObject product(const QString& id, const QString& name = QStringLiteral("Item")) {
  return QJsonObject{{"_id", id}, {"name", name}, {"price", 100}};
}

inline QJsonArray products(int count, const QString& prefix = QStringLiteral("p")) {
  QJsonArray list;
  for (int i = 0; i < count; ++i) list.append(product(prefix + QString::number(i)));
  return list;
}

// The query's parameter names in the order they were sent.
inline QStringList queryKeys(const RecordedRequest& r) {
  QStringList keys;
  for (const QString& pair : QString::fromStdString(r.query).split(QLatin1Char('&'), Qt::SkipEmptyParts)) {
    keys.append(pair.section(QLatin1Char('='), 0, 0));
  }
  return keys;
}

// The top-level keys of a JSON object body, in the order they were sent.
inline QStringList bodyKeys(const RecordedRequest& r) {
  QStringList keys;
  const std::string& b = r.body;
  int depth = 0;
  bool inText = false;
  std::string text;
  for (size_t i = 0; i < b.size(); ++i) {
    const char c = b[i];
    if (inText) {
      if (c == '\\') {
        text += b[++i];
      } else if (c == '"') {
        inText = false;
        size_t j = i + 1;
        while (j < b.size() && b[j] == ' ') ++j;
        if (depth == 1 && j < b.size() && b[j] == ':') keys.append(QString::fromStdString(text));
      } else {
        text += c;
      }
    } else if (c == '"') {
      inText = true;
      text.clear();
    } else if (c == '{' || c == '[') {
      ++depth;
    } else if (c == '}' || c == ']') {
      --depth;
    }
  }
  return keys;
}

}  // namespace products_test
