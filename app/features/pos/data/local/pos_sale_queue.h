#pragma once

// Writing a sale into the offline queue ("pos_un_synced_invoices"), the
// checkout's path when the back end did not take the sale.
//
// recordOfflineSale gives a new sale the next offline number (a change of a
// saved sale keeps that sale's number), writes it into the payload's
// "saleNumber", and commits in one LocalStore::Transaction: the new last sale
// number, the queue entry (status "pending", business and branch of the sale)
// and the caller's own writes (its stock changes). When it returns the sale is
// on disk; when it throws, nothing of it is. The caller then starts
// SyncNotifier::drainQueue without waiting.

#include "features/pos/data/models/pos_sale_model.h"
#include "features/pos/domain/services/pos_sale_number_helper.h"

#include "core/providers/provider.h"
#include "core/storage/local_store.h"
#include "core/utils/ordered_json.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class PosHiveService;

// A sale the back end did not take.
struct OfflineSale {
  OrderedJson payload;               // the sale payload; its "localId" keys the entry (made when missing)
  QString prefix;                    // the business's POS prefix (trimmed here; "POS" when blank)
  QList<PosSaleModel> historySales;  // the history as loaded, queued sales included
  bool isEdit = false;               // a change of a saved sale
  std::optional<QString> saleId;     // that saved sale's back-end id
  QString savedSaleNumber;           // that saved sale's number ("" when it has none)
};

struct RecordedOfflineSale {
  QString localId;
  QString saleNumber;
};

class PosSaleQueue {
 public:
  // Adds the caller's writes to the sale's transaction.
  using OwnWrites = std::function<void(LocalStore::Transaction&)>;

  // businessId gives the signed-in user's business (none without one).
  PosSaleQueue(std::shared_ptr<PosHiveService> hive, std::function<std::optional<QString>()> businessId);

  // Throws LocalStoreException when the commit failed (nothing was written).
  QCoro::Task<RecordedOfflineSale> recordOfflineSale(OfflineSale sale, OwnWrites ownWrites = {});

 private:
  static QCoro::Task<> commit(LocalStore::Transaction transaction);

  void queueChanged(const LocalStoreEvent& event);

  std::shared_ptr<PosHiveService> m_hive;
  // The queue's own number candidate, kept up to date from the queue's changes
  // so that recording a sale does not read the whole queue each time; a removal
  // makes it read the queue again at the next sale.
  std::optional<PosSaleNumberHelper::QueuedCandidate> m_queued;
  bool m_queuedKnown = false;
  std::unique_ptr<QObject> m_context;  // the queue's change connection
  std::function<std::optional<QString>()> m_businessId;
  // The last number handed out whose transaction has not committed yet, so a
  // second sale recorded meanwhile gets the number after it.
  std::optional<QString> m_inFlightNumber;
};

extern const Provider<PosSaleQueue> posSaleQueueProvider;
