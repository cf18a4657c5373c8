#pragma once

// The one shared list of repair jobs and the one way every screen changes a job
// after intake. Pages of 20 under the filters the screens set (the paged
// document list: search, job status, payment status, dates, sort, customer,
// product); every screen that shows jobs reads the same list, so a filter set by
// one applies to all until someone changes it.
//
// List loads never throw: a failed first page ends in status error with the
// jobs kept, a failed further page sets only the error text. Of overlapping
// loads only the latest applies its reply. Every change of a job stores its
// failure's text (without "ApiException:") and throws the failure on to the
// caller; create and field update also drive the status (submitting, then
// success or error), the job and device actions leave it alone. A create or
// update accepted with a reply that does not read (RepairReplyUnread) ends in
// success, reads page 1 again and passes the RepairReplyUnread on. A changed job
// replaces the held copies in place; nothing is re-sorted or re-filtered.
//
// The holder lives for the whole run and empties itself at sign-out.

#include "features/repairs/data/models/repair_model.h"
#include "features/repairs/domain/repositories/repair_repository.h"

#include "core/providers/provider.h"
#include "shared/providers/paged_document_list.h"

#include <QCoroTask>
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

using RepairStatus = PagedListStatus;

struct RepairState : PagedListFields {
  GrowingList<RepairModel> repairs{};
};

// The filters updateFilters replaces; an unset one keeps the state's, an empty
// text turns one off.
struct RepairFilters : PagedListFilters {
  RepairFilters() {}
};

class RepairNotifier : public PagedDocumentListHolder<RepairState, RepairModel, &RepairState::repairs> {
 public:
  using State = RepairState;

  explicit RepairNotifier(std::shared_ptr<RepairRepository> repository);
  ~RepairNotifier() override;

  // Page 1 under the current filters, replacing the list.
  QCoro::Task<> fetchRepairs();
  // The next page, appended; nothing while a load runs or when no more pages exist.
  QCoro::Task<> fetchNextRepairs();
  // Each given filter replaces the current one, then page 1 loads. The filters
  // change before the task's first wait, so it may be started without awaiting.
  QCoro::Task<> updateFilters(RepairFilters filters);
  // Every filter off and the sort back to "newest", then page 1.
  QCoro::Task<> clearFilters();
  // The paged lists' names of the two above (the list skeleton and the
  // customer page call them so).
  QCoro::Task<> applyFilters(RepairFilters filters) { return updateFilters(std::move(filters)); }

  // The created job first in the list, whatever the filters.
  QCoro::Task<RepairModel> createRepair(RepairModel job);
  // PUT with the changed fields of the job's JSON.
  QCoro::Task<RepairModel> updateRepair(QString id, OrderedJson fields);

  QCoro::Task<RepairModel> updateStatus(QString id, QString status);
  QCoro::Task<RepairModel> updateItemStatus(QString id, QString itemId, QString status,
                                            std::optional<bool> isNonRepairable = std::nullopt,
                                            std::optional<QString> nonRepairableReason = std::nullopt);
  QCoro::Task<RepairModel> recordPayment(QString id, RepairPayment payment);
  QCoro::Task<RepairModel> refundPayment(QString id, RepairPayment refund);
  QCoro::Task<RepairModel> refundInspectionCharge(QString id);
  QCoro::Task<RepairModel> outsourceItem(QString id, QString itemId, RepairOutsourcing outsourcing);
  // The job replaced is the one with the returned job's id.
  QCoro::Task<RepairModel> resolveOutsourceItem(QString outsourceId, RepairOutsourceResolution resolution);
  QCoro::Task<RepairModel> transferItems(QString id, QList<QJsonObject> itemTransfers, RepairCourier courier);
  // The job replaced is the one with the returned job's id.
  QCoro::Task<RepairModel> receiveTransfer(QString transferId, std::optional<QString> receivingNotes = std::nullopt);
  QCoro::Task<RepairModel> dispatchToHandover(QString id, QString handoverLocationId);
  QCoro::Task<RepairModel> confirmWorkshopReceipt(QString id);
  // The job leaves the list.
  QCoro::Task<> deactivateRepair(QString id);

  // Reads that leave the state alone; failures pass through unchanged.
  QCoro::Task<RepairModel> getRepairDetail(QString id);
  QCoro::Task<QList<RepairHistoryModel>> getRepairHistory(QString id);
  QCoro::Task<QList<ItemTransferLogModel>> getItemTransfers(QString id, QString repairItemId);

  // Back to the initial state (sign-out); replies still running are dropped.
  void reset();

 protected:
  QCoro::Task<QList<RepairModel>> loadPage(PagedListQuery query) override;

 private:
  // A create or field update: status submitting, then success with `edit`
  // applied to the list, or error; the failure is thrown on.
  template <class Start, class Edit>
  QCoro::Task<RepairModel> submit(Start start, Edit edit);
  // A job or device action: the state untouched before; the held copies of
  // the job (by `id`, or by the returned job's id when none) replaced after; a
  // failure sets only the error text and is thrown on.
  template <class Start>
  QCoro::Task<RepairModel> act(Start start, std::optional<QString> id);
  void keepFailure(const std::exception& e);

  std::shared_ptr<RepairRepository> m_repository;
};

// Created at its first read and kept for the rest of the run (emptied at
// sign-out, read again when another writer announces a repair change).
extern const Provider<RepairNotifier> repairProvider;
