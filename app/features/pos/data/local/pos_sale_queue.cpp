/*
 * Records a sale the back end did not take as an offline queue entry, in one transaction with the
 * caller's writes and, for a new sale, the last sale number. A new number is worked out from the
 * loaded history, the best number still queued and the number of a commit still running. The
 * queue's change signal keeps the queued candidate current between sales, so the whole queue is
 * read only at the first new sale and after a removal, a clear or a rewrite of the leading entry.
 */
#include "features/pos/data/local/pos_sale_queue.h"

#include "features/auth/presentation/providers/auth_provider.h"
#include "features/pos/data/local/models/pos_queue_entry.h"
#include "features/pos/data/local/pos_hive_service.h"

#include <QDateTime>
#include <QUuid>

PosSaleQueue::PosSaleQueue(std::shared_ptr<PosHiveService> hive, std::function<std::optional<QString>()> businessId)
    : m_hive(std::move(hive)), m_context(std::make_unique<QObject>()), m_businessId(std::move(businessId)) {
  // m_context scopes the connection: it is destroyed with this object, so the lambda's raw `this`
  // is not called afterwards.
  QObject::connect(&m_hive->unSyncedInvoicesBox(), &LocalCollection::changed, m_context.get(),
                   [this](const LocalStoreEvent& event) { queueChanged(event); });
}

void PosSaleQueue::queueChanged(const LocalStoreEvent& event) {
  // Until a new sale has read the queue there is no candidate to keep current; that read covers
  // whatever changed before it.
  if (!m_queuedKnown) return;
  if (event.kind == LocalStoreEvent::Kind::remove || event.kind == LocalStoreEvent::Kind::clear) {
    m_queuedKnown = false;
    return;
  }
  const LocalCollection& queue = m_hive->unSyncedInvoicesBox();
  for (const QString& key : event.keys) {
    // A rewritten entry may have lost the number that led: read it all again.
    if (m_queued && m_queued->key == key) {
      m_queuedKnown = false;
      return;
    }
    const std::optional<QJsonValue> value = queue.get(key);
    if (!value) continue;
    if (auto better = PosSaleNumberHelper::betterQueued(m_queued, key, *value)) m_queued = std::move(better);
  }
}

QCoro::Task<> PosSaleQueue::commit(LocalStore::Transaction transaction) { co_await transaction.commit(); }

QCoro::Task<RecordedOfflineSale> PosSaleQueue::recordOfflineSale(OfflineSale sale, OwnWrites ownWrites) {
  PosHiveService& hive = *m_hive;
  OrderedJson payload = std::move(sale.payload);
  if (!payload.isObject()) payload = OrderedJson::object();
  QString localId = payload.value(QStringLiteral("localId")).toString();
  if (localId.isEmpty()) {
    localId = QUuid::createUuid().toString(QUuid::WithoutBraces);
    payload.insert(QStringLiteral("localId"), localId);
  }

  QString number;
  if (sale.isEdit) {
    number = sale.savedSaleNumber;
  } else {
    QList<PosSaleModel> candidates = sale.historySales;
    if (m_inFlightNumber) {
      PosSaleModel inFlight;
      inFlight.saleNumber = *m_inFlightNumber;
      candidates.append(inFlight);
    }
    if (!m_queuedKnown) {
      m_queued = PosSaleNumberHelper::bestQueuedSaleNumber(hive);
      m_queuedKnown = true;
    }
    number = PosSaleNumberHelper::getNextSaleNumber(
        sale.prefix, PosSaleNumberHelper::resolveLastSaleNumber(candidates, hive, m_queued));
  }
  payload.insert(QStringLiteral("saleNumber"), number);

  PosQueueEntry entry;
  entry.localId = localId;
  entry.saleNumber = number;
  entry.invoiceJson = QString::fromUtf8(payload.toJson());
  entry.createdAt = QDateTime::currentDateTime().toString(Qt::ISODateWithMs);
  entry.isEdit = sale.isEdit;
  entry.saleId = sale.isEdit ? sale.saleId : std::nullopt;
  entry.businessId = m_businessId ? m_businessId() : std::nullopt;
  const OrderedJson location = payload.value(QStringLiteral("locationId"));
  if (location.type() == OrderedJson::Type::String && !location.toString().isEmpty()) {
    entry.locationId = location.toString();
  }

  LocalStore::Transaction transaction = hive.transaction();
  // An edit keeps its old number, so it must not move the last sale number back.
  if (!sale.isEdit) {
    transaction.put(hive.syncMetaBox(), QString::fromLatin1(PosSaleNumberHelper::kLastSaleNumberKey), number);
  }
  transaction.put(hive.unSyncedInvoicesBox(), localId, entry.toJson().toQJson());
  if (ownWrites) ownWrites(transaction);

  // Set before the await, where another sale may start: that sale then counts this number as used.
  // The code after the await touches members too, so this object must outlive the task.
  if (!sale.isEdit) m_inFlightNumber = number;
  try {
    co_await commit(std::move(transaction));
  } catch (...) {
    // A later sale may have put its own number here during the await; it is cleared only while it
    // is still this sale's.
    if (m_inFlightNumber == number) m_inFlightNumber.reset();
    throw;
  }
  if (m_inFlightNumber == number) m_inFlightNumber.reset();
  co_return RecordedOfflineSale{localId, number};
}

const Provider<PosSaleQueue> posSaleQueueProvider("posSaleQueueProvider", [](Ref& ref) {
  Ref keep = ref;
  // The business is looked up at each recorded sale, so the entry carries that of the user signed
  // in at that moment.
  return std::make_shared<PosSaleQueue>(ref.readShared(posHiveProvider), [keep]() -> std::optional<QString> {
    const std::optional<UserModel>& user = keep.read(authProvider).state().user;
    return user ? user->businessId : std::nullopt;
  });
});
