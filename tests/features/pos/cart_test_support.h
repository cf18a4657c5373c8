#pragma once

// Small builders of cached products and batches for the cart's tests, and a way
// to make the store's writes to one collection fail.

#include "features/pos/data/local/models/pos_product.h"
#include "features/pos/data/local/pos_hive_service.h"
#include "features/pos/presentation/providers/cart_notifier.h"

#include "core/providers/detached_task.h"

#include <QCoroFuture>
#include <QFuture>
#include <QJsonArray>
#include <QJsonObject>
#include <QPromise>
#include <QString>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>

namespace cart_test {

// A checkout held at its first step (the gate) until release(), which lets it
// end without recording anything: the cart is saving meanwhile.
class HeldCheckout {
 public:
  explicit HeldCheckout(CartNotifier& cart) : m_gate(std::make_shared<QPromise<bool>>()) {
    m_gate->start();
    const QFuture<bool> answer = m_gate->future();
    CartNotifier::CheckoutGate gate = [answer]() -> QCoro::Task<bool> {
      const bool go = co_await answer;
      co_return go;
    };
    QCoro::Task<std::optional<CheckoutResult>> running = cart.checkout(std::move(gate));
    runDetached(finish(std::move(running)), "test.heldCheckout");
  }
  HeldCheckout(const HeldCheckout&) = delete;
  HeldCheckout& operator=(const HeldCheckout&) = delete;
  ~HeldCheckout() { release(); }

  void release() {
    if (m_released) return;
    m_released = true;
    m_gate->addResult(false);
    m_gate->finish();
  }

 private:
  static QCoro::Task<> finish(QCoro::Task<std::optional<CheckoutResult>> running) { co_await std::move(running); }
  std::shared_ptr<QPromise<bool>> m_gate;
  bool m_released = false;
};

inline PosProduct item(const QString& id, double price) {
  PosProduct p;
  p.serverId = id;
  p.name = QStringLiteral("Item ") + id;
  p.sellingPrice = price;
  p.currentStock = 10;
  return p;
}

inline ProductBatchModel batch(const char* id, double price, double stock) {
  return ProductBatchModel{
      .id = id, .batchNumber = QStringLiteral("B-%1").arg(id), .sellingPrice = price, .stockLevel = stock};
}

// The batches as the back end sends them.
inline QJsonArray batchesJson(const QList<ProductBatchModel>& batches) {
  QJsonArray out;
  for (const ProductBatchModel& b : batches) out.append(b.toJson().toQJson());
  return out;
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
