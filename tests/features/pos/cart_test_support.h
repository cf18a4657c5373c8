#pragma once

// Small builders of cached products and batches for the cart's tests, and a way
// to make the store's writes to one collection fail.

#include "features/pos/data/local/models/pos_product.h"
#include "features/pos/data/local/pos_hive_service.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>

namespace cart_test {

inline PosProduct item(const QString& id, double price) {
  PosProduct p;
  p.serverId = id;
  p.name = QStringLiteral("Item ") + id;
  p.sellingPrice = price;
  p.currentStock = 10;
  return p;
}

inline QJsonObject batch(const char* id, double price, double stock) {
  return QJsonObject{{"_id", id},
                     {"batchNumber", QStringLiteral("B-%1").arg(id)},
                     {"sellingPrice", price},
                     {"stockLevel", stock},
                     {"sellingOptions", QJsonArray{}}};
}

// Every later write to the collection's table fails, as a broken disk would:
// the table goes away behind the store's back.
inline void dropTable(const PosHiveService& hive, const char* table) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(hive.store().filePath().toUtf8().constData(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, (std::string("DROP TABLE ") + table).c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(db);
}

}  // namespace cart_test
