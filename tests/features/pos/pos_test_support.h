#pragma once

// The point of sale's scope (the test back end, the stores, a container over
// them; signed in as the owner where the test wants it), and small builders of
// sale payloads and queue entries.

#include "features/auth/presentation/providers/auth_provider.h"
#include "features/pos/data/local/pos_hive_service.h"
#include "features/pos/data/local/pos_sale_queue.h"
#include "features/products/products_test_support.h"

#include "core/providers/clock_provider.h"
#include "core/services/network_service.h"
#include "core/utils/global_keys.h"
#include "support/manual_clock.h"
#include "support/pos_sales_server.h"
#include "support/scripted_reachability.h"
#include "support/task_result.h"
#include "support/test_backend.h"
#include "support/test_env.h"
#include "support/test_scope.h"
#include "support/widget_fixture.h"

#include <QByteArray>
#include <QCoroTask>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace pos_test {

using products_test::bodyKeys;
using products_test::queryKeys;
using tasktest::awaitTask;

// The test back end, the secure store and the point of sale's store (in a fresh
// folder unless given), and a container over them.
struct PosEnv : testscope::StoreScope {
  explicit PosEnv(std::vector<Override> extra = {}, const QString& hiveFolder = {})
      : StoreScope(QStringLiteral("pos"), std::move(extra), hiveFolder) {}

  LocalCollection& queue() { return hive->unSyncedInvoicesBox(); }
};

// A signed-in owner of business "b1" over the point of sale's sale routes, with
// a network status the test sets and a clock it moves (the upload 800 ms after
// the network returns waits until the test moves the time past it).
struct SignedInPosEnv : PosEnv {
  PosSalesServer server{backend};
  std::shared_ptr<testenv::ScriptedChecker> network = std::make_shared<testenv::ScriptedChecker>();
  std::shared_ptr<ManualClock> clock;

  explicit SignedInPosEnv(std::vector<Override> extra = {}, const QString& hiveFolder = {})
      : SignedInPosEnv(std::make_shared<ManualClock>(), std::move(extra), hiveFolder) {}

 private:
  static std::vector<Override> withClock(const std::shared_ptr<ManualClock>& clock, std::vector<Override> extra) {
    extra.insert(extra.begin(), clockProvider.overrideWithValue(clock));
    return extra;
  }
  SignedInPosEnv(std::shared_ptr<ManualClock> manual, std::vector<Override> extra, const QString& hiveFolder)
      : PosEnv(withClock(manual, std::move(extra)), hiveFolder), clock(std::move(manual)) {
    NetworkService::instance().initialize(scaffoldMessengerKey, network);
    network->report(true);
    testscope::storeSession(*storage);
    AuthNotifier& auth = container->read(authProvider);
    EXPECT_TRUE(testui::waitUntil([&] { return auth.state().status == AuthStatus::authenticated; }, 10000));
  }

 public:
  // A new sale of the checkout, recorded in the queue.
  RecordedOfflineSale queueSale(const QString& localId, const QString& location = QStringLiteral("B1"),
                                double total = 100) {
    OfflineSale sale;
    sale.payload = OrderedJson::object();
    sale.payload.insert(QStringLiteral("localId"), localId);
    if (!location.isEmpty()) sale.payload.insert(QStringLiteral("locationId"), location);
    sale.payload.insert(QStringLiteral("customerName"), QStringLiteral("Walk-in Customer"));
    sale.payload.insert(QStringLiteral("grandTotal"), total);
    sale.prefix = QStringLiteral("POS");
    return awaitTask(container->read(posSaleQueueProvider).recordOfflineSale(std::move(sale)));
  }

  // A change of the saved sale `saleId`.
  void queueChange(const QString& localId, const QString& saleId, const QString& number) {
    OfflineSale sale;
    sale.payload = OrderedJson::object();
    sale.payload.insert(QStringLiteral("localId"), localId);
    sale.payload.insert(QStringLiteral("grandTotal"), 90);
    sale.isEdit = true;
    sale.saleId = saleId;
    sale.savedSaleNumber = number;
    (void)awaitTask(container->read(posSaleQueueProvider).recordOfflineSale(std::move(sale)));
  }

  QJsonObject entry(const QString& key) { return queue().get(key).value_or(QJsonValue()).toObject(); }
};

// n catalogue items with ids from `first`.
inline QJsonArray productsFrom(int first, int n) {
  QJsonArray out;
  for (int i = first; i < first + n; ++i) {
    out.append(QJsonObject{{"_id", QStringLiteral("p%1").arg(i)}, {"name", QStringLiteral("Item %1").arg(i)}});
  }
  return out;
}

}  // namespace pos_test
