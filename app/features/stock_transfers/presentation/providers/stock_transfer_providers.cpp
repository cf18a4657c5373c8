#include "features/stock_transfers/presentation/providers/stock_transfer_providers.h"

#include "features/stock_transfers/domain/stock_transfer_repository.h"

#include "core/providers/sign_out_notice.h"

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
