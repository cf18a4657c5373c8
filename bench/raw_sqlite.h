#pragma once

// The raw SQLite floor the store benchmarks compare with: a file with the store's
// schema and pragmas (WAL, synchronous=FULL, one key-value table), and an insert of
// ready rows in one transaction.

#include <QByteArray>
#include <QString>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

namespace rawsqlite {

using Rows = std::vector<std::pair<QByteArray, QByteArray>>;

inline void check(int rc, sqlite3* db) {
  if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
    std::fprintf(stderr, "sqlite: %s\n", sqlite3_errmsg(db));
    std::exit(1);
  }
}

// A new file with the table of "pos_products" as the store lays it out.
inline sqlite3* openProductsTable(const QString& path) {
  sqlite3* db = nullptr;
  check(sqlite3_open(path.toUtf8().constData(), &db), db);
  check(sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr), db);
  check(sqlite3_exec(db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr), db);
  check(
      sqlite3_exec(db, "CREATE TABLE c_pos_products (key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL) WITHOUT ROWID",
                   nullptr, nullptr, nullptr),
      db);
  return db;
}

// The rows in one transaction.
inline void insertAll(sqlite3* db, const Rows& rows) {
  check(sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), db);
  sqlite3_stmt* insert = nullptr;
  check(
      sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO c_pos_products (key, value) VALUES (?, ?)", -1, &insert, nullptr),
      db);
  for (const auto& [key, value] : rows) {
    sqlite3_bind_text(insert, 1, key.constData(), static_cast<int>(key.size()), SQLITE_STATIC);
    sqlite3_bind_text(insert, 2, value.constData(), static_cast<int>(value.size()), SQLITE_STATIC);
    check(sqlite3_step(insert), db);
    sqlite3_reset(insert);
  }
  sqlite3_finalize(insert);
  check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
}

}  // namespace rawsqlite
