#include "features/stock_transfers/presentation/providers/stock_transfer_providers.h"

#include "features/stock_transfers/domain/stock_transfer_repository.h"

#include "core/providers/sign_out_notice.h"

#include <QCoroTimer>
#include <QTimer>

#include <chrono>
#include <stdexcept>

namespace {

QCoro::Task<QList<StockTransferModel>> transfersOf(std::shared_ptr<StockTransferRepository> repository,
                                                   QString locationId) {
  StockTransferQuery query;
  query.page = 1;
  query.limit = 50;
  query.locationId = std::move(locationId);
  QCoro::Task<QList<StockTransferModel>> request = repository->getTransfers(std::move(query));
  QList<StockTransferModel> transfers = co_await std::move(request);
  co_return transfers;
}

}  // namespace

const ProviderFamily<LocationTransfers, QString> locationTransfersProvider(
    "locationTransfersProvider", [](Ref& ref, const QString& locationId) {
      ref.watch(stockTransferRepositoryProvider);
      auto holder = std::make_shared<LocationTransfers>();
      // The previous user's transfers leave memory at sign-out.
      const Ref self = ref;
      ref.listen(signOutNoticeProvider, [self] { self.invalidateSelf(); });
      holder->start(transfersOf(ref.readShared(stockTransferRepositoryProvider), locationId));
      return holder;
    });

const ProviderFamily<AvailableSerials, SerialStockKey> availableSerialsProvider(
    "availableSerialsProvider", [](Ref& ref, const SerialStockKey& key) {
      ref.watch(stockTransferRepositoryProvider);
      auto holder = std::make_shared<AvailableSerials>();
      const Ref self = ref;
      ref.listen(signOutNoticeProvider, [self] { self.invalidateSelf(); });
      holder->start(ref.read(stockTransferRepositoryProvider).getAvailableSerials(key.second, key.first));
      return holder;
    });

QCoro::Task<QStringList> loadAvailableSerials(ProviderContainer& container, QString locationId, QString productId) {
  const auto& provider = availableSerialsProvider(SerialStockKey{locationId, productId});
  if (container.read(provider).state().hasError()) container.invalidate(provider);
  const std::shared_ptr<AvailableSerials> serials = container.readShared(provider);
  if (serials->state().isLoading()) {
    QTimer wait;
    wait.setSingleShot(true);
    const int listener = serials->addListener([&wait] { wait.start(0); });
    wait.start(std::chrono::seconds(60));
    co_await wait;
    serials->removeListener(listener);
  }
  if (serials->state().hasError()) throw std::runtime_error(serials->state().error().toStdString());
  co_return serials->state().hasValue() ? serials->state().value() : QStringList();
}
