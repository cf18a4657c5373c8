/*
 * Keeps transfers and serials in entries keyed by transfer, location or product, and offers the
 * writer that changes transfers. An entry starts its request when it is built and returns its
 * holder at once, to be filled by the reply. Writes do not touch the entries: each goes through
 * announced, which sends the stock notice after success, and that notice makes the entries reload.
 * The two load functions wrap an entry for callers that want to await the value and get failures
 * as exceptions.
 */
#include "features/stock_transfers/presentation/providers/stock_transfer_providers.h"

#include "features/stock_transfers/domain/stock_transfer_repository.h"

#include "core/providers/data_changed_notice.h"
#include "core/providers/sign_out_notice.h"

#include <QCoroTimer>
#include <QTimer>

#include <chrono>
#include <stdexcept>

namespace {

// Each entry is dropped at sign-out and loaded afresh after a stock change.
void stockTransferEntryLifetime(const Ref& ref) {
  // The listener runs after this function has returned, so it captures a copy and not the
  // reference.
  const Ref self = ref;
  ref.listen(signOutNoticeProvider, [self] { self.invalidateSelf(); });
  reloadOnDataChanged(ref, {DataTopic::stock});
}

// The parameters are taken by value because the coroutine goes on after its caller has returned,
// when references could dangle. Only the first page is asked for, so at most 50 transfers are
// requested.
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

const ProviderFamily<TransferValue, QString> stockTransferDetailProvider(
    "stockTransferDetailProvider", [](Ref& ref, const QString& id) {
      ref.watch(stockTransferRepositoryProvider);
      auto holder = std::make_shared<TransferValue>();
      // Registered before the request starts, so the entry already listens for sign-out and stock
      // changes while it loads.
      stockTransferEntryLifetime(ref);
      holder->start(ref.read(stockTransferRepositoryProvider).getTransferById(id));
      return holder;
    });

const ProviderFamily<LocationTransfers, QString> locationTransfersProvider(
    "locationTransfersProvider", [](Ref& ref, const QString& locationId) {
      ref.watch(stockTransferRepositoryProvider);
      auto holder = std::make_shared<LocationTransfers>();
      stockTransferEntryLifetime(ref);
      holder->start(transfersOf(ref.readShared(stockTransferRepositoryProvider), locationId));
      return holder;
    });

const ProviderFamily<LocationTransfers, std::optional<QString>> pendingIncomingTransfersProvider(
    "pendingIncomingTransfersProvider", [](Ref& ref, const std::optional<QString>& locationId) {
      ref.watch(stockTransferRepositoryProvider);
      auto holder = std::make_shared<LocationTransfers>();
      stockTransferEntryLifetime(ref);
      // No location is a key of its own and is passed on as it is.
      holder->start(ref.read(stockTransferRepositoryProvider).getPendingIncoming(locationId));
      return holder;
    });

const ProviderFamily<AvailableSerials, SerialStockKey> availableSerialsProvider(
    "availableSerialsProvider", [](Ref& ref, const SerialStockKey& key) {
      ref.watch(stockTransferRepositoryProvider);
      auto holder = std::make_shared<AvailableSerials>();
      stockTransferEntryLifetime(ref);
      // The key holds the location first and the product second, as loadAvailableSerials builds
      // it, while the repository call gets them the other way round. Both are made from plain
      // strings, so a swap would compile unnoticed.
      holder->start(ref.read(stockTransferRepositoryProvider).getAvailableSerials(key.second, key.first));
      return holder;
    });

namespace {

// Resumes once the value is no longer loading (at most a minute).
template <class T>
QCoro::Task<> stockTransferSettled(std::shared_ptr<FutureValue<T>> value) {
  // Needed before the listener is added: a value that has already settled may not notify again,
  // and the wait would then last the full minute.
  if (!value->state().isLoading()) co_return;
  QTimer wait;
  wait.setSingleShot(true);
  // A change restarts the same timer at 0 ms, so a single co_await covers both the change and the
  // time limit. The coroutine then resumes from the event loop, not from inside the notification.
  const int listener = value->addListener([&wait] { wait.start(0); });
  wait.start(std::chrono::seconds(60));
  co_await wait;
  // The listener refers to the local timer, so it has to go before the timer is destroyed.
  value->removeListener(listener);
}

}  // namespace

QCoro::Task<QStringList> loadAvailableSerials(ProviderContainer& container, QString locationId, QString productId) {
  const auto& provider = availableSerialsProvider(SerialStockKey{locationId, productId});
  // A failed entry would only repeat its old error; invalidating it makes the next read build a
  // new one with a new request. An entry without an error is used as it stands.
  if (container.read(provider).state().hasError()) container.invalidate(provider);
  // Holding the holder itself keeps it alive through the wait, even if the entry is invalidated
  // meanwhile.
  const std::shared_ptr<AvailableSerials> serials = container.readShared(provider);
  QCoro::Task<> settled = stockTransferSettled(serials);
  co_await std::move(settled);
  if (serials->state().hasError()) throw std::runtime_error(serials->state().error().toStdString());
  // Still loading after the minute gives an empty list, not an exception.
  co_return serials->state().hasValue() ? serials->state().value() : QStringList();
}

QCoro::Task<StockTransferModel> loadTransferDetail(ProviderContainer& container, QString id, bool fresh) {
  const auto& provider = stockTransferDetailProvider(id);
  // With fresh set the entry is not read first, which would start a request for a missing entry
  // only to discard it.
  if (fresh || container.read(provider).state().hasError()) container.invalidate(provider);
  const std::shared_ptr<TransferValue> value = container.readShared(provider);
  QCoro::Task<> settled = stockTransferSettled(value);
  co_await std::move(settled);
  if (value->state().hasError()) throw std::runtime_error(value->state().error().toStdString());
  // Reached when the wait ran out with neither an error nor a value; unlike the serials, a
  // transfer has no natural empty result.
  if (!value->state().hasValue()) throw std::runtime_error("The transfer could not be loaded.");
  co_return value->state().value();
}

// Works only on its own copies of the Ref and the task, so the writer may be gone when the reply
// comes. If the change fails, the exception leaves at the co_await and no notice is sent.
QCoro::Task<StockTransferModel> StockTransferWriter::announced(Ref ref, QCoro::Task<StockTransferModel> change) {
  StockTransferModel saved = co_await std::move(change);
  // The container can be torn down during the wait. The notice is skipped then, but the caller
  // still gets the saved transfer.
  if (ref.isContainerAlive()) announceDataChanged(ref, DataTopic::stock);
  co_return saved;
}

// Like the other writes, starts from the repository read at the time of the call; a failure
// reaches the caller through the returned task.
QCoro::Task<StockTransferModel> StockTransferWriter::create(OrderedJson body) {
  return announced(m_ref, m_ref.read(stockTransferRepositoryProvider).createTransfer(std::move(body)));
}

QCoro::Task<StockTransferModel> StockTransferWriter::dispatch(QString id) {
  return announced(m_ref, m_ref.read(stockTransferRepositoryProvider).dispatchTransfer(std::move(id)));
}

QCoro::Task<StockTransferModel> StockTransferWriter::confirmTransit(QString id) {
  return announced(m_ref, m_ref.read(stockTransferRepositoryProvider).confirmTransit(std::move(id)));
}

QCoro::Task<StockTransferModel> StockTransferWriter::cancel(QString id, QString reason) {
  return announced(m_ref, m_ref.read(stockTransferRepositoryProvider).cancelTransfer(std::move(id), std::move(reason)));
}

QCoro::Task<StockTransferModel> StockTransferWriter::receive(QString id, OrderedJson receivedItems) {
  return announced(
      m_ref, m_ref.read(stockTransferRepositoryProvider).receiveTransfer(std::move(id), std::move(receivedItems)));
}

// The writer is given the Ref and not a repository, so it has no repository of its own that could
// go stale.
const Provider<StockTransferWriter> stockTransferWriterProvider("stockTransferWriterProvider", [](Ref& ref) {
  return std::make_shared<StockTransferWriter>(ref);
});
