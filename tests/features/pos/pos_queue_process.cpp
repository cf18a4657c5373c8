// A point-of-sale process for the queue's crash tests, over a store folder and a
// secure-store folder of the test's own, against the test's back end:
//   pos_queue_process record <store> <secure> <base url> <local id>
//     records one offline sale and kills itself with SIGKILL the moment
//     recordOfflineSale returns (prints "recorded <number>" first);
//   pos_queue_process start <store> <secure> <base url>
//     starts as the app does once signed in, lets the queue's upload run and
//     prints "left <entries>" when it is idle.

#include "features/auth/presentation/providers/auth_provider.h"
#include "features/pos/data/local/pos_hive_service.h"
#include "features/pos/data/local/pos_sale_queue.h"
#include "features/pos/presentation/providers/sync_provider.h"

#include "core/config/api_config.h"
#include "core/storage/secure_storage_service.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QCoroTimer>
#include <QElapsedTimer>
#include <QTimer>

#include <csignal>
#include <cstdio>

namespace {

QCoro::Task<int> record(QString storeFolder, QString localId) {
  std::shared_ptr<PosHiveService> hive = co_await PosHiveService::init(storeFolder);
  PosSaleQueue queue(hive, [] { return std::optional<QString>(QStringLiteral("b1")); });
  OfflineSale sale;
  sale.payload = OrderedJson::object();
  sale.payload.insert(QStringLiteral("localId"), localId);
  sale.payload.insert(QStringLiteral("locationId"), QStringLiteral("B1"));
  sale.payload.insert(QStringLiteral("grandTotal"), 450);
  sale.prefix = QStringLiteral("POS");
  const RecordedOfflineSale recorded = co_await queue.recordOfflineSale(std::move(sale));
  std::printf("recorded %s\n", recorded.saleNumber.toUtf8().constData());
  std::fflush(stdout);
  std::raise(SIGKILL);
  co_return 1;
}

QCoro::Task<> pause(int ms) {
  QTimer timer;
  timer.setSingleShot(true);
  timer.start(ms);
  co_await timer;
}

QCoro::Task<int> start(QString storeFolder, QString secureFolder) {
  std::shared_ptr<PosHiveService> hive = co_await PosHiveService::init(storeFolder);
  auto storage =
      std::make_shared<SecureStorageService>(SecureStorageService::withKey(QByteArray(32, 'k'), secureFolder));
  ProviderContainer container(
      {secureStorageProvider.overrideWithValue(storage), posHiveProvider.overrideWithValue(hive)});
  AuthNotifier& auth = container.read(authProvider);
  QElapsedTimer clock;
  clock.start();
  while (auth.state().status != AuthStatus::authenticated && clock.elapsed() < 10000) co_await pause(20);
  // As the root view does once signed in.
  SyncNotifier& sync = container.read(syncNotifierProvider);
  co_await pause(50);
  while (sync.isRunning() && clock.elapsed() < 20000) co_await pause(20);
  std::printf("left %d\n", hive->unSyncedInvoicesBox().length());
  std::fflush(stdout);
  co_return 0;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.size() < 5) return 2;
  ApiConfig::setBaseUrl(args.at(4));
  int code = 2;
  auto run = [&]() -> QCoro::Task<> {
    if (args.at(1) == QLatin1String("record") && args.size() >= 6) code = co_await record(args.at(2), args.at(5));
    if (args.at(1) == QLatin1String("start")) code = co_await start(args.at(2), args.at(3));
  };
  QCoro::waitFor(run());
  return code;
}
